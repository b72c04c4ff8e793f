
export default class QuadrelWindowControl extends Extension {
    enable() {
        this._service = new WindowControlService();
        this._service.enable();
    }

    disable() {
        this._service.disable();
        this._service = null;
    }
}
