// The tests' own eyes in their headless GNOME Shell, never installed with
// Quadrel: it turns on the Shell's unsafe mode, in which org.gnome.Shell.Eval
// answers, so that a test can see the windows as the Shell has them without
// Quadrel's extension (which answers Quadrel alone).
/* exported init */
function init() {
    return {
        enable() {
            global.context.unsafe_mode = true;
        },
        disable() {
            global.context.unsafe_mode = false;
        },
    };
}
