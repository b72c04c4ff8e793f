// Loads the ES-module flavour of the extension against the stand-ins, enables
// it with one window on a stand-in display, and calls it over the session
// bus as Quadrel would (owning Quadrel's name), and as another client would.
// Prints "ok" and exits 0 when every answer is right.
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import System from 'system';

import {activated} from './shell-stand-ins.js';
import QuadrelWindowControl from './extension.js';

class Signals {
    constructor() {
        this._handlers = new Map();
        this._next = 1;
    }
    connect(name, handler) {
        this._handlers.set(this._next, [name, handler]);
        return this._next++;
    }
    disconnect(id) {
        this._handlers.delete(id);
    }
    get connected() {
        return this._handlers.size;
    }
}

const rect = (x, y, width, height) => ({x, y, width, height});

class StandInWindow extends Signals {
    constructor(id, title) {
        super();
        this._id = id;
        this._title = title;
        this._frame = rect(10, 20, 400, 300);
        this.minimized = false;
        this.resizeable = true;
    }
    get_id() { return this._id; }
    get_title() { return this._title; }
    get_sandboxed_app_id() { return null; }
    get_gtk_application_id() { return null; }
    get_wm_class() { return 'notes'; }
    get_pid() { return 4242; }
    get_frame_rect() { return this._frame; }
    get_compositor_private() { return {visible: true}; }
    frame_rect_to_client_rect(frame) { return frame; }
    get_workspace() { return workspace; }
    get_maximized() { return 0; }
    is_on_all_workspaces() { return false; }
    is_fullscreen() { return false; }
    get_monitor() { return 0; }
    get_client_type() { return 0; }
    get_description() { return 'W1'; }
    is_skip_taskbar() { return false; }
    allows_move() { return true; }
    allows_resize() { return true; }
    is_override_redirect() { return false; }
    get_window_type() { return 0; }
    move_frame(_user, x, y) { this._frame = rect(x, y, this._frame.width, this._frame.height); }
    move_resize_frame(_user, x, y, width, height) { this._frame = rect(x, y, width, height); }
}

const workspace = {
    index: () => 0,
    get_work_area_for_monitor: () => rect(0, 32, 1920, 1048),
};
const window = new StandInWindow(7, 'Notes');
const display = new Signals();
Object.assign(display, {
    focus_window: window,
    list_all_windows: () => [window],
    sort_windows_by_stacking: windows => windows.slice(),
    get_tab_list: () => [window],
    get_n_monitors: () => 1,
    get_monitor_geometry: () => rect(0, 0, 1920, 1080),
    get_primary_monitor: () => 0,
    get_current_monitor: () => 0,
    get_current_time_roundtrip: () => 1,
});
const monitorManager = new Signals();
globalThis.global = {
    display,
    workspace_manager: {get_active_workspace: () => workspace},
    backend: {get_monitor_manager: () => monitorManager},
};

const failures = [];
function expect(what, condition) {
    if (!condition)
        failures.push(what);
}

const extension = new QuadrelWindowControl({uuid: 'stand-in'});
extension.enable();
expect('follows the display', display.connected > 0 && window.connected > 0);

const bus = Gio.DBus.session;
const loop = new GLib.MainLoop(null, false);
function call(method, parameters, caller = bus) {
    return new Promise(resolve => {
        // The Shell's connection is this one.
        caller.call(bus.get_unique_name(), '/io/github/quadrel/WindowControl',
            'io.github.quadrel.WindowControl1', method, parameters, null,
            Gio.DBusCallFlags.NONE, 5000, null, (connection, result) => {
                try {
                    resolve(connection.call_finish(result).deepUnpack());
                } catch (error) {
                    resolve(error);
                }
            });
    });
}

function errorOf(answer) {
    return answer instanceof GLib.Error ? Gio.DBusError.get_remote_error(answer) : null;
}

async function run() {
    const stranger = Gio.DBusConnection.new_for_address_sync(
        Gio.dbus_address_get_for_bus_sync(Gio.BusType.SESSION, null),
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, null, null);
    const version = await call('GetVersion', null, stranger);
    expect('version to anyone', Array.isArray(version) && version[0] === 2 &&
        version[1] === '47.0');
    expect('windows to nobody but Quadrel',
        errorOf(await call('ListWindows', null)) === 'org.freedesktop.DBus.Error.AccessDenied');
    // Quadrel's name taken: the extension says it may call.
    await new Promise(resolve => {
        const started = bus.signal_subscribe(null, 'io.github.quadrel.WindowControl1',
            'Started', '/io/github/quadrel/WindowControl', null, Gio.DBusSignalFlags.NONE, () => {
                bus.signal_unsubscribe(started);
                resolve();
            });
        Gio.bus_own_name_on_connection(bus, 'io.github.quadrel.Quadrel',
            Gio.BusNameOwnerFlags.NONE, null, null);
    });
    expect('windows to another', errorOf(await call('ListWindows', null, stranger)) ===
        'org.freedesktop.DBus.Error.AccessDenied');
    // Field by field, each an array with a value for every window.
    const [windows, order, focus] = await call('ListWindows', null);
    const field = name => windows[name].deepUnpack();
    expect('one window', field('id').length === 1 && order.length === 1 && focus === 7);
    expect('its title', field('title')[0] === 'Notes');
    expect('its frame', [field('x')[0], field('y')[0], field('width')[0], field('height')[0]]
        .join(',') === '10,20,400,300');
    expect('its flags', field('shown')[0] === true && field('minimized')[0] === false);
    const placed = await call('Place', new GLib.Variant('(tiiii)', [7, 8, 40, 948, 1032]));
    expect('placed', placed[0].join(',') === '8,40,948,1032');
    const unknown = await call('Activate', new GLib.Variant('(t)', [99]));
    expect('unknown window refused',
        errorOf(unknown) === 'io.github.quadrel.WindowControl.Error.UnknownWindow');
    await call('Activate', new GLib.Variant('(t)', [7]));
    expect('activated', activated.length === 1 && activated[0] === window);
    const [monitors] = await call('GetMonitors', null);
    expect('work area', monitors[0].join(',') === '0,0,1920,1080,0,32,1920,1048');
    extension.disable();
    expect('lets go of the display', display.connected === 0 && window.connected === 0);
}

let status = 1;
run().then(() => {
    if (failures.length === 0) {
        print('ok');
        status = 0;
    } else {
        printerr(`failed: ${failures.join(', ')}`);
    }
}).catch(error => printerr(`${error}\n${error.stack}`)).finally(() => loop.quit());
loop.run();
System.exit(status);
