// Quadrel's window control inside KWin. Quadrel loads a copy of this file in
// which @QUADREL_SERVICE@ names its own connection to the session bus,
// @QUADREL_GENERATION@ which loading of the script this is (Quadrel answers
// only the latest) and @QUADREL_PID@ Quadrel's process. The
// script asks Quadrel for its next request, does it and hands back the answer
// with the next ask; it tells Quadrel of activations, closed windows, frames
// that change and screens that change. It does nothing else.
"use strict";

const quadrel = {
    service: "@QUADREL_SERVICE@",
    path: "/io/github/quadrel/KWinScript",
    iface: "io.github.quadrel.KWinScript",
    generation: "@QUADREL_GENERATION@",
    pid: Number("@QUADREL_PID@"),
};

// Longest title handed on, in characters.
const longestTitle = 512;
// Most windows one request names.
const mostWindows = 1000;

// What differs between KWin 5 and KWin 6, and nothing else.
const kwin6 = typeof workspace.windowList === "function";
const api = kwin6 ? {
    version: 6,
    windows: () => workspace.windowList(),
    active: () => workspace.activeWindow,
    activate: (w) => { workspace.activeWindow = w; },
    raise: (w) => { workspace.raiseWindow(w); },
    activated: workspace.windowActivated,
    added: workspace.windowAdded,
    removed: workspace.windowRemoved,
    screensChanged: [workspace.screensChanged, workspace.virtualScreenGeometryChanged],
    screens: () => workspace.screens,
    activeScreen: () => workspace.activeScreen,
    screenName: (s) => String(s.name),
    area: (option, s) => workspace.clientArea(option, s, workspace.currentDesktop),
    onCurrentDesktop: (w) => w.onAllDesktops || w.desktops.indexOf(workspace.currentDesktop) >= 0,
    desktopOf: (w) => (w.onAllDesktops || w.desktops.length === 0) ? -1
        : workspace.desktops.indexOf(w.desktops[0]) + 1,
    screenOf: (w) => w.output,
    maximizedChanged: (w) => w.maximizedChanged,
} : {
    version: 5,
    windows: () => workspace.clientList(),
    active: () => workspace.activeClient,
    activate: (w) => { workspace.activeClient = w; },
    // KWin 5 has no raise for scripts: activating stacks a window on top.
    raise: (w) => { workspace.activeClient = w; },
    activated: workspace.clientActivated,
    added: workspace.clientAdded,
    removed: workspace.clientRemoved,
    screensChanged: [workspace.numberScreensChanged, workspace.screenResized,
                     workspace.virtualScreenGeometryChanged],
    screens: () => { const all = []; for (let i = 0; i < workspace.numScreens; ++i) all.push(i); return all; },
    activeScreen: () => workspace.activeScreen,
    screenName: (s) => String(s),
    area: (option, s) => workspace.clientArea(option, s, workspace.currentDesktop),
    onCurrentDesktop: (w) => w.onAllDesktops || w.desktop === workspace.currentDesktop,
    desktopOf: (w) => w.onAllDesktops ? -1 : w.desktop,
    screenOf: (w) => w.screen,
    maximizedChanged: (w) => w.clientMaximizedStateChanged,
};

// A window's name for Quadrel: the first 64 bits of its id, in hex.
function idOf(w) {
    return String(w.internalId).replace(/[^0-9a-fA-F]/g, "").slice(0, 16).toLowerCase();
}

function rect(r) {
    return [Math.round(r.x), Math.round(r.y), Math.round(r.width), Math.round(r.height)];
}

// The maximized states seen since the script started; the rest Quadrel reads from KWin.
const maximized = {};

function isPart(w) {
    return !w.managed || w.specialWindow || w.desktopWindow || w.dock || w.popupWindow ||
        w.tooltip || w.notification || w.criticalNotification || w.onScreenDisplay ||
        w.dndIcon || w.comboBox || w.dropdownMenu || w.popupMenu ||
        (w.skipTaskbar && w.onAllDesktops);
}

function kindOf(w) {
    if (isPart(w)) return "part";
    if (w.dialog || w.transient || w.modal) return "dialog";
    if (w.utility || w.toolbar || w.splash || w.menu) return "utility";
    return "normal";
}

function describe(w) {
    const unit = w.basicUnit || {width: 1, height: 1};
    const screens = api.screens();
    return {
        id: idOf(w),
        uuid: String(w.internalId),
        pid: w.pid,
        title: String(w.caption).slice(0, longestTitle),
        desktopFile: String(w.desktopFileName || "").slice(0, 256),
        resourceClass: String(w.resourceClass || "").slice(0, 256),
        resourceName: String(w.resourceName || "").slice(0, 256),
        kind: kindOf(w),
        skipTaskbar: !!w.skipTaskbar,
        minimized: !!w.minimized,
        fullScreen: !!w.fullScreen,
        shaded: !!w.shade,
        maximized: maximized[idOf(w)] || null,
        current: !!api.onCurrentDesktop(w),
        desktop: api.desktopOf(w),
        screen: Math.max(0, screens.indexOf(api.screenOf(w))),
        frame: rect(w.frameGeometry),
        minSize: [w.minSize.width, w.minSize.height],
        maxSize: [w.maxSize.width, w.maxSize.height],
        increment: [unit.width, unit.height],
        stacking: w.stackingOrder,
        moveable: !!w.moveable,
        resizeable: !!w.resizeable,
        active: w === api.active(),
    };
}

function windowNamed(id) {
    if (typeof id !== "string" || id.length !== 16) return null;
    const all = api.windows();
    for (let i = 0; i < all.length; ++i)
        if (idOf(all[i]) === id) return all[i];
    return null;
}

function outputs() {
    const active = api.activeScreen();
    return api.screens().map((s) => ({
        name: api.screenName(s).slice(0, 64),
        frame: rect(api.area(KWin.FullScreenArea, s)),
        usable: rect(api.area(KWin.MaximizeArea, s)),
        active: s === active,
    }));
}

// Frames Quadrel waits on: the windows of its last placing, for a few seconds.
let watched = {};
let watchedUntil = 0;

function tell(event) {
    event.generation = quadrel.generation;
    callDBus(quadrel.service, quadrel.path, quadrel.iface, "notify", JSON.stringify(event));
}

function isNumber(v) {
    return typeof v === "number" && isFinite(v) && Math.abs(v) <= 65535;
}

// Quadrel's own floating windows (its panel, its tray's popup), named by
// their title when Quadrel shows them: on Wayland it cannot keep them above,
// centre or focus them itself. Only windows of Quadrel's process are touched.
// The title of the floating window Quadrel showed last, for a few seconds.
let ownShown = null;

function isOwnFloating(w, title) {
    if (w.pid !== quadrel.pid || title.length === 0) return false;
    const caption = String(w.caption);
    return caption === title || caption.startsWith(title + " \u2014 ");
}

function keepOwn(w) {
    // What this KWin does not let a script change stays as it is.
    const set = (name, value) => { try { w[name] = value; } catch (e) { print(e); } };
    set("noBorder", true);
    set("keepAbove", true);
    set("skipTaskbar", true);
    set("skipPager", true);
    set("skipSwitcher", true);
    const area = api.area(KWin.MaximizeArea, api.activeScreen());
    const f = w.frameGeometry;
    set("frameGeometry", {
        x: Math.round(area.x + (area.width - f.width) / 2),
        y: Math.round(area.y + (area.height - f.height) / 2),
        width: f.width, height: f.height,
    });
    api.activate(w);
}

// Each request names the windows it is for; each gets its own answer.
const requests = {
    windows: () => ({
        windows: api.windows().slice(0, mostWindows).map(describe),
        active: api.active() ? idOf(api.active()) : null,
    }),
    outputs: () => ({outputs: outputs()}),
    active: () => ({window: api.active() ? describe(api.active()) : null}),
    frames: (r) => (Array.isArray(r.ids) ? r.ids.slice(0, mostWindows) : []).map((id) => {
        const w = windowNamed(id);
        return w ? rect(w.frameGeometry) : null;
    }),
    window: (r) => {
        const w = windowNamed(r.id);
        return w ? {window: describe(w)} : {closed: true};
    },
    place: (r) => {
        watched = {};
        watchedUntil = Date.now() + 5000;
        return (Array.isArray(r.windows) ? r.windows.slice(0, mostWindows) : []).map((p) => {
            const w = p && windowNamed(p.id);
            if (!w) return "closed";
            const f = p.frame;
            if (!Array.isArray(f) || f.length !== 4 || !f.every(isNumber) || f[2] < 1 || f[3] < 1)
                return "refused";
            watched[idOf(w)] = true;
            if (w.fullScreen) w.fullScreen = false;
            if (w.shade) w.shade = false;
            w.setMaximize(false, false);
            w.frameGeometry = {x: f[0], y: f[1], width: f[2], height: f[3]};
            // KWin sets an X client's frame (and a frame that keeps its size)
            // at once, before the client has seen it; a Wayland client's
            // follows when the client answers.
            const now = rect(w.frameGeometry);
            return now.every((v, i) => v === f[i]) ? "set" : "asked";
        });
    },
    state: (r) => {
        const w = windowNamed(r.id);
        if (!w) return "closed";
        if (r.maximizeVertical || r.maximizeHorizontal)
            w.setMaximize(!!r.maximizeVertical, !!r.maximizeHorizontal);
        if (r.fullScreen) w.fullScreen = true;
        if (r.shaded) w.shade = true;
        return "done";
    },
    activate: (r) => {
        const w = windowNamed(r.id);
        if (!w) return "closed";
        if (w.minimized) w.minimized = false;
        api.activate(w);
        return "asked";
    },
    raise: (r) => (Array.isArray(r.ids) ? r.ids.slice(0, mostWindows) : []).map((id) => {
        const w = windowNamed(id);
        if (!w) return "closed";
        api.raise(w);
        return "done";
    }),
    minimize: (r) => (Array.isArray(r.ids) ? r.ids.slice(0, mostWindows) : []).map((id) => {
        const w = windowNamed(id);
        if (!w) return "closed";
        if (r.minimized && !w.minimized && !w.minimizable) return "refused";
        w.minimized = !!r.minimized;
        return w.minimized === !!r.minimized ? "done" : "refused";
    }),
    own: (r) => {
        const title = typeof r.title === "string" ? r.title.slice(0, longestTitle) : "";
        // Shown a moment ago, it may not be KWin's window yet.
        ownShown = {title: title, until: Date.now() + 5000};
        const own = api.windows().filter((w) => isOwnFloating(w, title));
        own.forEach(keepOwn);
        return own.length;
    },
    idle: () => null,
};

function answer(text) {
    let request;
    try {
        request = JSON.parse(String(text));
    } catch (e) {
        return {error: "unreadable"};
    }
    if (request === null || typeof request !== "object") return {error: "unreadable"};
    const handler = requests.hasOwnProperty(request.op) ? requests[request.op] : null;
    if (!handler) return {serial: request.serial, error: "unknown"};
    // A request that fails is answered as failed: the loop goes on.
    try {
        return {serial: request.serial, result: handler(request)};
    } catch (e) {
        return {serial: request.serial, error: "failed"};
    }
}

// Asks for the next request with the answer to the last one.
function next(reply) {
    reply.generation = quadrel.generation;
    callDBus(quadrel.service, quadrel.path, quadrel.iface, "next", JSON.stringify(reply),
             (request) => next(answer(request)));
}

function follow(w) {
    w.frameGeometryChanged.connect(() => {
        const id = idOf(w);
        if (watched[id] && Date.now() < watchedUntil)
            tell({event: "frame", id: id, frame: rect(w.frameGeometry)});
        if (w.dock || w.specialWindow)
            tell({event: "screens"});
    });
    const changed = api.maximizedChanged(w);
    if (changed)
        changed.connect((c, horizontal, vertical) => {
            // KWin 5 names the window and both states; KWin 6 only says that it changed.
            if (typeof horizontal === "boolean")
                maximized[idOf(w)] = {horizontal: horizontal, vertical: vertical};
            tell({event: "maximized", id: idOf(w)});
        });
}

api.windows().forEach(follow);
api.added.connect((w) => {
    follow(w);
    if (ownShown && Date.now() < ownShown.until && isOwnFloating(w, ownShown.title)) keepOwn(w);
    if (w.dock || w.specialWindow) tell({event: "screens"});
});
api.removed.connect((w) => {
    delete maximized[idOf(w)];
    tell({event: "closed", id: idOf(w)});
    if (w.dock || w.specialWindow) tell({event: "screens"});
});
api.activated.connect((w) => tell({event: "activated", id: w ? idOf(w) : null}));
api.screensChanged.forEach((signal) => { if (signal) signal.connect(() => tell({event: "screens"})); });
workspace.currentDesktopChanged.connect(() => tell({event: "screens"}));

next({hello: {api: api.version}});
