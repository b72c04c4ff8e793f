
class Extension {
    enable() {
        this._service = new WindowControlService();
        this._service.enable();
    }

    disable() {
        this._service.disable();
        this._service = null;
    }
}

function init() {
    return new Extension();
}
