// Window control for Quadrel on the session bus: the windows and monitors as
// the Shell sees them, and the few requests Quadrel makes of them. Nothing
// else is offered: no code is evaluated, every argument is typed by the
// interface and held within bounds, and only ordinary windows are acted on;
// only a caller's own window is kept above the others.
//
// Quadrel alone is answered: the object lives on the Shell's own connection
// (called as org.gnome.Shell, a name no other program can hold), and a method
// call counts only when it comes from the present owner of Quadrel's bus name,
// which a sandboxed application cannot own. Everyone else is refused, and
// notices go to that owner alone.
//
// Shared by both flavours of the extension; each adds the imports of its
// Shell (Gio, GLib, Meta, Main, Config) before this text.

// Quadrel's own name on the session bus (its application id).
const CALLER_NAME = 'io.github.quadrel.Quadrel';
const OBJECT_PATH = '/io/github/quadrel/WindowControl';
const INTERFACE_NAME = 'io.github.quadrel.WindowControl1';
// 2: ListWindows describes the windows field by field.
const INTERFACE_VERSION = 2;
const ERROR_UNKNOWN_WINDOW = 'io.github.quadrel.WindowControl.Error.UnknownWindow';
const ERROR_NOT_CONTROLLABLE = 'io.github.quadrel.WindowControl.Error.NotControllable';
const ERROR_FAILED = 'io.github.quadrel.WindowControl.Error.Failed';
const ERROR_INVALID_ARGS = 'org.freedesktop.DBus.Error.InvalidArgs';
const ERROR_ACCESS_DENIED = 'org.freedesktop.DBus.Error.AccessDenied';

// Titles and names come from other applications: cut to these lengths.
const MAX_TITLE = 512;
const MAX_NAME = 256;
const MAX_COORDINATE = 32767;
// How long a window Quadrel is about to show is waited for.
const OWN_WINDOW_WAIT_MS = 5000;

const INTERFACE_XML = `
<node>
  <interface name="io.github.quadrel.WindowControl1">
    <method name="GetVersion">
      <arg type="u" direction="out" name="interface"/>
      <arg type="s" direction="out" name="shell"/>
    </method>
    <!-- The windows field by field: each field's values in one array, the
         windows topmost first in every one (see FIELD_TYPES). -->
    <method name="ListWindows">
      <arg type="a{sv}" direction="out" name="windows"/>
      <arg type="at" direction="out" name="activation_order"/>
      <arg type="t" direction="out" name="focus"/>
    </method>
    <method name="GetWindow">
      <arg type="t" direction="in" name="id"/>
      <arg type="a{sv}" direction="out" name="window"/>
    </method>
    <method name="GetMonitors">
      <arg type="a(iiiiiiii)" direction="out" name="monitors"/>
      <arg type="i" direction="out" name="primary"/>
      <arg type="i" direction="out" name="current"/>
    </method>
    <method name="Place">
      <arg type="t" direction="in" name="id"/>
      <arg type="i" direction="in" name="x"/>
      <arg type="i" direction="in" name="y"/>
      <arg type="i" direction="in" name="width"/>
      <arg type="i" direction="in" name="height"/>
      <arg type="(iiii)" direction="out" name="expected"/>
    </method>
    <method name="Activate"><arg type="t" direction="in" name="id"/></method>
    <method name="Raise"><arg type="t" direction="in" name="id"/></method>
    <method name="Minimize"><arg type="t" direction="in" name="id"/></method>
    <method name="Unminimize"><arg type="t" direction="in" name="id"/></method>
    <method name="Maximize">
      <arg type="t" direction="in" name="id"/>
      <arg type="b" direction="in" name="horizontally"/>
      <arg type="b" direction="in" name="vertically"/>
    </method>
    <method name="Fullscreen"><arg type="t" direction="in" name="id"/></method>
    <method name="KeepAboveOnAllWorkspaces"><arg type="t" direction="in" name="id"/></method>
    <method name="ShowOwnWindow">
      <arg type="s" direction="in" name="title"/>
      <arg type="b" direction="in" name="floating"/>
    </method>
    <signal name="Started"/>
    <signal name="Stopping"/>
    <signal name="FocusChanged"><arg type="t" name="id"/></signal>
    <signal name="WindowClosed"><arg type="t" name="id"/></signal>
    <signal name="MonitorsChanged"/>
  </interface>
</node>`;

function cut(text, length) {
    return typeof text === 'string' ? text.slice(0, length) : '';
}

function isControllable(window) {
    return !window.is_override_redirect() &&
        window.get_window_type() === Meta.WindowType.NORMAL;
}

function applicationIdOf(window) {
    return cut(window.get_sandboxed_app_id() || window.get_gtk_application_id() ||
        window.get_wm_class() || '', MAX_NAME);
}

/// The X window of an X client (its description names it), else 0.
function xWindowOf(window) {
    if (window.get_client_type() !== Meta.WindowClientType.X11)
        return 0;
    const found = /^0x([0-9a-f]{1,8})\b/i.exec(window.get_description() || '');
    return found ? parseInt(found[1], 16) : 0;
}

function isShown(window) {
    const actor = window.get_compositor_private();
    return actor !== null && actor.visible;
}

// The fields of a window's description and their types.
const FIELD_TYPES = {
    id: 't', title: 's', application: 's', pid: 'i', x: 'i', y: 'i', width: 'i', height: 'i',
    minimized: 'b', maximizedHorizontally: 'b', maximizedVertically: 'b', fullscreen: 'b',
    workspace: 'i', onCurrentWorkspace: 'b', monitor: 'i', client: 's', skipTaskbar: 'b',
    canMove: 'b', canResize: 'b', focused: 'b', above: 'b', shown: 'b', xWindow: 'u',
    extraWidth: 'i', extraHeight: 'i',
};

/// What is said of a window, as plain values typed as FIELD_TYPES says.
function fieldsOf(window) {
    const frame = window.get_frame_rect();
    const client = window.frame_rect_to_client_rect(frame);
    const workspace = window.get_workspace();
    const active = global.workspace_manager.get_active_workspace();
    const maximized = window.get_maximized();
    const onAll = window.is_on_all_workspaces();
    return {
        id: window.get_id(),
        title: cut(window.get_title(), MAX_TITLE),
        application: applicationIdOf(window),
        pid: Math.max(0, window.get_pid() | 0),
        x: frame.x,
        y: frame.y,
        width: frame.width,
        height: frame.height,
        minimized: window.minimized === true,
        maximizedHorizontally: (maximized & Meta.MaximizeFlags.HORIZONTAL) !== 0,
        maximizedVertically: (maximized & Meta.MaximizeFlags.VERTICAL) !== 0,
        fullscreen: window.is_fullscreen(),
        workspace: onAll || !workspace ? -1 : workspace.index(),
        onCurrentWorkspace: onAll || workspace === active,
        monitor: window.get_monitor(),
        client: window.get_client_type() === Meta.WindowClientType.X11 ? 'x11' : 'wayland',
        skipTaskbar: window.is_skip_taskbar(),
        // Whether it can be moved and resized once it is neither maximized
        // nor full screen, which placing undoes first.
        canMove: window.allows_move() || window.is_fullscreen(),
        canResize: window.resizeable === true,
        focused: global.display.focus_window === window,
        above: window.above === true,
        // On screen (the Shell has placed it, and it is not minimized).
        shown: isShown(window),
        xWindow: xWindowOf(window),
        // What the frame adds to the area the client draws (negative where
        // the client draws shadows outside the frame).
        extraWidth: frame.width - client.width,
        extraHeight: frame.height - client.height,
    };
}

/// One window's description (a{sv}).
function describeWindow(window) {
    const fields = fieldsOf(window);
    const described = {};
    for (const [name, type] of Object.entries(FIELD_TYPES))
        described[name] = new GLib.Variant(type, fields[name]);
    return described;
}

const TYPED_ARRAYS = {
    t: [BigUint64Array, BigInt],
    i: [Int32Array, Number],
    u: [Uint32Array, Number],
    b: [Uint8Array, value => value ? 1 : 0],
};

/// An array variant of one type ('s' or one of TYPED_ARRAYS) in one step:
/// numbers laid out as the variant holds them, strings as GJS packs a string
/// array. A variant built per value costs the Shell tens of microseconds.
function arrayOf(type, values) {
    if (type === 's')
        return new GLib.Variant('as', values);
    const [Typed, convert] = TYPED_ARRAYS[type];
    const typed = Typed.from(values, convert);
    return GLib.Variant.new_from_bytes(new GLib.VariantType(`a${type}`),
        new GLib.Bytes(new Uint8Array(typed.buffer)), true);
}

/// Windows described field by field (a{sv} of arrays): each field's values
/// in one array, the windows in the same order in every one.
function describeWindows(windows) {
    const described = windows.map(fieldsOf);
    const columns = {};
    for (const [name, type] of Object.entries(FIELD_TYPES))
        columns[name] = arrayOf(type, described.map(fields => fields[name]));
    return new GLib.Variant('a{sv}', columns);
}

function controllableWindows() {
    return global.display.list_all_windows().filter(isControllable);
}

var WindowControlService = class WindowControlService {
    constructor() {
        this._exported = null;
        this._callerWatch = 0;
        // The unique name of the present owner of Quadrel's name, else null.
        this._caller = null;
        this._displaySignals = [];
        this._otherSignals = [];
        this._windowSignals = new Map();
        // Windows Quadrel is about to show, by title: {pid, floating, until}.
        this._awaited = new Map();
        // Awaited windows not shown yet: window -> the ids of its handlers.
        this._unshown = new Map();
    }

    enable() {
        this._exported = Gio.DBusExportedObject.wrapJSObject(INTERFACE_XML, this);
        this._exported.export(Gio.DBus.session, OBJECT_PATH);
        const display = global.display;
        this._displaySignals = [
            display.connect('notify::focus-window', () => {
                const focus = display.focus_window;
                this._notify('FocusChanged', '(t)', [focus ? focus.get_id() : 0]);
            }),
            display.connect('window-created', (_display, window) => {
                this._follow(window);
                this._showIfAwaited(window);
            }),
            display.connect('workareas-changed', () => this._notify('MonitorsChanged', null)),
        ];
        const monitors = global.backend.get_monitor_manager();
        this._otherSignals = [[monitors,
            monitors.connect('monitors-changed', () => this._notify('MonitorsChanged', null))]];
        for (const window of controllableWindows())
            this._follow(window);
        // Quadrel's name last: its owner is told at once that it can call.
        this._callerWatch = Gio.bus_watch_name_on_connection(Gio.DBus.session, CALLER_NAME,
            Gio.BusNameWatcherFlags.NONE,
            (_connection, _name, owner) => this._callerChanged(owner),
            () => this._callerChanged(null));
    }

    disable() {
        this._notify('Stopping', null);
        if (this._callerWatch)
            Gio.bus_unwatch_name(this._callerWatch);
        this._callerWatch = 0;
        this._caller = null;
        this._awaited.clear();
        for (const [window, ids] of this._unshown)
            ids.forEach(id => window.disconnect(id));
        this._unshown.clear();
        for (const id of this._displaySignals)
            global.display.disconnect(id);
        this._displaySignals = [];
        for (const [object, id] of this._otherSignals)
            object.disconnect(id);
        this._otherSignals = [];
        for (const [window, ids] of this._windowSignals)
            ids.forEach(id => window.disconnect(id));
        this._windowSignals.clear();
        if (this._exported)
            this._exported.unexport();
        this._exported = null;
    }

    _callerChanged(owner) {
        if (owner === this._caller)
            return;
        this._caller = owner;
        // What the last owner asked for is not the new one's.
        this._awaited.clear();
        this._notify('Started', null);
    }

    /// A notice to Quadrel alone; none while nobody owns its name.
    _notify(name, signature, values) {
        if (!this._caller)
            return;
        try {
            Gio.DBus.session.emit_signal(this._caller, OBJECT_PATH, INTERFACE_NAME, name,
                signature ? new GLib.Variant(signature, values) : null);
        } catch (error) {
            // The owner went as it was told: its successor is told anew.
        }
    }

    _follow(window) {
        if (!isControllable(window) || this._windowSignals.has(window))
            return;
        const id = window.get_id();
        this._windowSignals.set(window, [
            window.connect('unmanaged', () => {
                const ids = this._windowSignals.get(window) || [];
                ids.forEach(signal => window.disconnect(signal));
                this._windowSignals.delete(window);
                this._notify('WindowClosed', '(t)', [id]);
            }),
        ]);
    }

    /// The request that awaits this window: one of the asking process's,
    /// titled as asked (the toolkit may add a dash and the application's name).
    _requestFor(window) {
        const now = GLib.get_monotonic_time();
        const title = window.get_title() || '';
        for (const [asked, request] of this._awaited) {
            if (request.until < now) {
                this._awaited.delete(asked);
                continue;
            }
            if (window.get_pid() === request.pid &&
                (title === asked || title.startsWith(`${asked} \u2014 `)))
                return [asked, request];
        }
        return null;
    }

    /// Shows an awaited window of Quadrel's as it asked: at once when the
    /// Shell shows it already, else as the Shell first shows it (a window
    /// moved before that is placed again by the Shell).
    _showIfAwaited(window) {
        if (this._unshown.has(window) || !this._requestFor(window))
            return;
        if (isShown(window)) {
            this._showOwn(window);
            return;
        }
        const done = () => {
            this._unshown.get(window).forEach(id => window.disconnect(id));
            this._unshown.delete(window);
        };
        this._unshown.set(window, [
            window.connect('shown', () => {
                done();
                this._showOwn(window);
            }),
            window.connect('unmanaged', done),
        ]);
    }

    _showOwn(window) {
        const found = this._requestFor(window);
        if (!found)
            return;
        const [title, request] = found;
        this._awaited.delete(title);
        if (request.floating) {
            // Centred on the monitor with the pointer, above the other
            // windows on every workspace, as a floating panel is.
            const monitor = global.display.get_current_monitor();
            const area = global.workspace_manager.get_active_workspace()
                .get_work_area_for_monitor(monitor);
            const frame = window.get_frame_rect();
            window.move_frame(true, area.x + Math.floor((area.width - frame.width) / 2),
                area.y + Math.floor((area.height - frame.height) / 2));
            window.make_above();
            window.stick();
        }
        Main.activateWindow(window, global.display.get_current_time_roundtrip());
    }

    /// The process behind the caller, as the bus names it, given to `then`;
    /// the call is answered with an error when it cannot be told.
    _processOf(invocation, then) {
        invocation.get_connection().call('org.freedesktop.DBus', '/org/freedesktop/DBus',
            'org.freedesktop.DBus', 'GetConnectionUnixProcessID',
            new GLib.Variant('(s)', [invocation.get_sender()]), new GLib.VariantType('(u)'),
            Gio.DBusCallFlags.NONE, 1000, null, (connection, result) => {
                try {
                    const [pid] = connection.call_finish(result).deep_unpack();
                    then(pid);
                } catch (error) {
                    invocation.return_dbus_error(ERROR_FAILED, cut(String(error), MAX_NAME));
                }
            });
    }

    // Every call is answered: a fault of the Shell's (a window going away
    // halfway) is an error to the caller, never a call left waiting.
    // Only Quadrel is answered; its version, which says nothing of the
    // desktop, is told to anyone (whether the extension runs).
    _answer(handler, parameters, invocation) {
        if (handler !== '_GetVersion' &&
            (this._caller === null || invocation.get_sender() !== this._caller)) {
            invocation.return_dbus_error(ERROR_ACCESS_DENIED,
                'Window control answers Quadrel alone');
            return;
        }
        try {
            this[handler](parameters, invocation);
        } catch (error) {
            invocation.return_dbus_error(ERROR_FAILED, cut(String(error), MAX_NAME));
        }
    }

    GetVersionAsync(parameters, invocation) {
        this._answer('_GetVersion', parameters, invocation);
    }

    ListWindowsAsync(parameters, invocation) {
        this._answer('_ListWindows', parameters, invocation);
    }

    GetWindowAsync(parameters, invocation) {
        this._answer('_GetWindow', parameters, invocation);
    }

    GetMonitorsAsync(parameters, invocation) {
        this._answer('_GetMonitors', parameters, invocation);
    }

    PlaceAsync(parameters, invocation) {
        this._answer('_Place', parameters, invocation);
    }

    ActivateAsync(parameters, invocation) {
        this._answer('_Activate', parameters, invocation);
    }

    RaiseAsync(parameters, invocation) {
        this._answer('_Raise', parameters, invocation);
    }

    MinimizeAsync(parameters, invocation) {
        this._answer('_Minimize', parameters, invocation);
    }

    UnminimizeAsync(parameters, invocation) {
        this._answer('_Unminimize', parameters, invocation);
    }

    MaximizeAsync(parameters, invocation) {
        this._answer('_Maximize', parameters, invocation);
    }

    FullscreenAsync(parameters, invocation) {
        this._answer('_Fullscreen', parameters, invocation);
    }

    KeepAboveOnAllWorkspacesAsync(parameters, invocation) {
        this._answer('_KeepAboveOnAllWorkspaces', parameters, invocation);
    }

    ShowOwnWindowAsync(parameters, invocation) {
        this._answer('_ShowOwnWindow', parameters, invocation);
    }

    /// The ordinary window with this id; answers the call with an error and
    /// gives null when there is none.
    _windowFor(id, invocation) {
        const window = global.display.list_all_windows().find(w => w.get_id() === id);
        if (!window) {
            invocation.return_dbus_error(ERROR_UNKNOWN_WINDOW, `No window has the id ${id}`);
            return null;
        }
        if (!isControllable(window)) {
            invocation.return_dbus_error(ERROR_NOT_CONTROLLABLE,
                `Window ${id} is not an ordinary window`);
            return null;
        }
        return window;
    }

    _GetVersion(_parameters, invocation) {
        invocation.return_value(new GLib.Variant('(us)',
            [INTERFACE_VERSION, cut(Config.PACKAGE_VERSION, MAX_NAME)]));
    }

    _ListWindows(_parameters, invocation) {
        const display = global.display;
        const windows = controllableWindows();
        // Bottom first from the Shell: topmost first here.
        const stacked = display.sort_windows_by_stacking(windows).reverse();
        const order = display.get_tab_list(Meta.TabList.NORMAL_ALL, null)
            .filter(isControllable).map(w => w.get_id());
        const focus = display.focus_window;
        invocation.return_value(GLib.Variant.new_tuple([
            describeWindows(stacked), arrayOf('t', order),
            GLib.Variant.new_uint64(focus && isControllable(focus) ? focus.get_id() : 0)]));
    }

    _GetWindow([id], invocation) {
        const window = this._windowFor(id, invocation);
        if (window)
            invocation.return_value(new GLib.Variant('(a{sv})', [describeWindow(window)]));
    }

    _GetMonitors(_parameters, invocation) {
        const display = global.display;
        const workspace = global.workspace_manager.get_active_workspace();
        const monitors = [];
        for (let i = 0; i < display.get_n_monitors(); ++i) {
            const frame = display.get_monitor_geometry(i);
            const area = workspace.get_work_area_for_monitor(i);
            monitors.push([frame.x, frame.y, frame.width, frame.height,
                area.x, area.y, area.width, area.height]);
        }
        invocation.return_value(new GLib.Variant('(a(iiiiiiii)ii)', [
            monitors, display.get_primary_monitor(), display.get_current_monitor()]));
    }

    _Place([id, x, y, width, height], invocation) {
        if (Math.abs(x) > MAX_COORDINATE || Math.abs(y) > MAX_COORDINATE ||
            width < 1 || height < 1 || width > MAX_COORDINATE || height > MAX_COORDINATE) {
            invocation.return_dbus_error(ERROR_INVALID_ARGS,
                'The frame is outside the sizes and positions a window can take');
            return;
        }
        const window = this._windowFor(id, invocation);
        if (!window)
            return;
        if (window.is_fullscreen())
            window.unmake_fullscreen();
        if (window.get_maximized())
            window.unmaximize(Meta.MaximizeFlags.BOTH);
        // Moved first: an X client with size increments is otherwise only
        // resized, held where it was.
        window.move_frame(true, x, y);
        window.move_resize_frame(true, x, y, width, height);
        // An X client's frame follows at once, held to the sizes it can take
        // (its size increments among them); a Wayland client's follows when
        // it answers, so the frame asked for is what to wait for.
        const frame = window.get_client_type() === Meta.WindowClientType.X11
            ? window.get_frame_rect() : {x, y, width, height};
        invocation.return_value(new GLib.Variant('((iiii))',
            [[frame.x, frame.y, frame.width, frame.height]]));
    }

    _Activate([id], invocation) {
        const window = this._windowFor(id, invocation);
        if (!window)
            return;
        // The X server ignores a focus change older than its last one: the
        // time is the server's own now.
        Main.activateWindow(window, global.display.get_current_time_roundtrip());
        invocation.return_value(null);
    }

    _Raise([id], invocation) {
        const window = this._windowFor(id, invocation);
        if (!window)
            return;
        window.raise();
        invocation.return_value(null);
    }

    _Minimize([id], invocation) {
        const window = this._windowFor(id, invocation);
        if (!window)
            return;
        if (window.can_minimize())
            window.minimize();
        invocation.return_value(null);
    }

    _Unminimize([id], invocation) {
        const window = this._windowFor(id, invocation);
        if (!window)
            return;
        window.unminimize();
        invocation.return_value(null);
    }

    _Maximize([id, horizontally, vertically], invocation) {
        const window = this._windowFor(id, invocation);
        if (!window)
            return;
        const flags = (horizontally ? Meta.MaximizeFlags.HORIZONTAL : 0) |
            (vertically ? Meta.MaximizeFlags.VERTICAL : 0);
        if (flags !== 0 && window.can_maximize())
            window.maximize(flags);
        invocation.return_value(null);
    }

    /// Keeps a window above the others and on every workspace: only a
    /// window of the calling process (Quadrel's own panel), as the bus names
    /// the caller's process.
    _KeepAboveOnAllWorkspaces([id], invocation) {
        const window = this._windowFor(id, invocation);
        if (!window)
            return;
        this._processOf(invocation, pid => {
            if (!global.display.list_all_windows().includes(window)) {
                invocation.return_dbus_error(ERROR_UNKNOWN_WINDOW, `No window has the id ${id}`);
            } else if (pid === 0 || window.get_pid() !== pid) {
                invocation.return_dbus_error(ERROR_NOT_CONTROLLABLE,
                    `Window ${id} is not the caller's own`);
            } else {
                window.make_above();
                window.stick();
                invocation.return_value(null);
            }
        });
    }

    /// Shows a window of the calling process (Quadrel's own) titled so,
    /// shown now or within a few seconds: activated and, when floating,
    /// centred on the monitor with the pointer and kept above the other
    /// windows on every workspace. Answered at once, before it is shown.
    _ShowOwnWindow([title, floating], invocation) {
        if (title.length === 0 || title.length > MAX_TITLE) {
            invocation.return_dbus_error(ERROR_INVALID_ARGS, 'The title is empty or too long');
            return;
        }
        this._processOf(invocation, pid => {
            if (pid === 0) {
                invocation.return_dbus_error(ERROR_NOT_CONTROLLABLE,
                    'The caller has no process of its own');
                return;
            }
            const earlier = this._awaited.get(title);
            this._awaited.delete(title);
            // A few titles at a time: the oldest goes.
            if (this._awaited.size >= 8)
                this._awaited.delete(this._awaited.keys().next().value);
            this._awaited.set(title, {
                pid,
                floating: floating || (earlier !== undefined && earlier.floating),
                until: GLib.get_monotonic_time() + OWN_WINDOW_WAIT_MS * 1000,
            });
            for (const window of global.display.list_all_windows())
                this._showIfAwaited(window);
            invocation.return_value(null);
        });
    }

    _Fullscreen([id], invocation) {
        const window = this._windowFor(id, invocation);
        if (!window)
            return;
        window.make_fullscreen();
        invocation.return_value(null);
    }
};
