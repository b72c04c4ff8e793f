// Small stand-ins for the GNOME Shell modules the extension imports, so that
// its ES-module flavour loads under plain gjs: the names it uses, no more.
export const Meta = {
    WindowType: {NORMAL: 0, DIALOG: 3},
    WindowClientType: {WAYLAND: 0, X11: 1},
    MaximizeFlags: {HORIZONTAL: 1, VERTICAL: 2, BOTH: 3},
    TabList: {NORMAL_ALL: 3},
};

export const activated = [];
export function activateWindow(window) {
    activated.push(window);
}

export const PACKAGE_VERSION = '47.0';

export class Extension {
    constructor(metadata) {
        this.metadata = metadata;
    }
}
