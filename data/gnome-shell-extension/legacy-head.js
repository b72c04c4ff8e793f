/* exported init */
// GNOME Shell 43 and 44: the extension as a legacy script.
const {Gio, GLib, Meta} = imports.gi;
const Main = imports.ui.main;
const Config = imports.misc.config;

