<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CommandActions</name>
    <message>
        <source>Open Picker</source>
        <translation>Auswahl öffnen</translation>
    </message>
    <message>
        <source>Quick Split</source>
        <translation>Schnell aufteilen</translation>
    </message>
    <message>
        <source>Repeat Last Split</source>
        <translation>Letzte Aufteilung wiederholen</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>About Quadrel</source>
        <translation>Über Quadrel</translation>
    </message>
    <message>
        <source>Quit Quadrel</source>
        <translation>Quadrel beenden</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Try &apos;quadrel --help&apos;.</source>
        <translation>Siehe „quadrel --help“.</translation>
    </message>
</context>
<context>
    <name>quadrel::AppModel</name>
    <message>
        <source>Choose exactly %1 windows.</source>
        <translation>Wählen Sie genau %1 Fenster.</translation>
    </message>
    <message>
        <source>Choose exactly one window.</source>
        <translation>Wählen Sie genau ein Fenster.</translation>
    </message>
    <message>
        <source>Open two resizable application windows first.</source>
        <translation>Öffnen Sie zuerst zwei Anwendungsfenster mit veränderbarer Größe.</translation>
    </message>
    <message>
        <source>There is no previous split to repeat.</source>
        <translation>Es gibt keine vorherige Aufteilung zum Wiederholen.</translation>
    </message>
    <message>
        <source>Window control is unavailable.</source>
        <translation>Die Fenstersteuerung ist nicht verfügbar.</translation>
    </message>
    <message>
        <source>Open every application in “%1” first.</source>
        <translation>Öffnen Sie zuerst alle Anwendungen aus „%1“.</translation>
    </message>
    <message>
        <source>Window control available.</source>
        <translation>Fenstersteuerung verfügbar.</translation>
    </message>
    <message>
        <source>A selected window is no longer available.</source>
        <translation>Ein ausgewähltes Fenster ist nicht mehr vorhanden.</translation>
    </message>
    <message>
        <source>Window control is still unavailable. Open %1&apos;s help, then check again.</source>
        <translation>Die Fenstersteuerung ist weiterhin nicht verfügbar. Öffnen Sie die Hilfe von %1 und prüfen Sie dann erneut.</translation>
    </message>
    <message>
        <source>Give the saved split a name.</source>
        <translation>Geben Sie der gespeicherten Aufteilung einen Namen.</translation>
    </message>
    <message>
        <source>All selected applications need an application id.</source>
        <translation>Alle ausgewählten Anwendungen benötigen eine Anwendungskennung.</translation>
    </message>
    <message>
        <source>Saved “%1”.</source>
        <translation>„%1“ gespeichert.</translation>
    </message>
    <message>
        <source>This combination will no longer be suggested.</source>
        <translation>Diese Kombination wird nicht mehr vorgeschlagen.</translation>
    </message>
    <message>
        <source>Learned suggestions reset.</source>
        <translation>Gelernte Vorschläge zurückgesetzt.</translation>
    </message>
</context>
<context>
    <name>quadrel::ApplicationMain</name>
    <message>
        <source>Quadrel is already running but did not answer.</source>
        <translation>Quadrel läuft bereits, hat aber nicht geantwortet.</translation>
    </message>
    <message>
        <source>Quadrel could not reach the desktop (%1).</source>
        <translation>Quadrel konnte die Arbeitsumgebung nicht erreichen (%1).</translation>
    </message>
</context>
<context>
    <name>quadrel::ApplicationVisibilityController</name>
    <message>
        <source>An application</source>
        <translation>Eine Anwendung</translation>
    </message>
    <message>
        <source>%1 could not be hidden</source>
        <translation>%1 konnte nicht ausgeblendet werden</translation>
    </message>
    <message>
        <source>%1 could not be shown</source>
        <translation>%1 konnte nicht angezeigt werden</translation>
    </message>
</context>
<context>
    <name>quadrel::ArrangementSummary</name>
    <message>
        <source>Restored %1; %2 could not be restored</source>
        <translation>%1 wiederhergestellt; %2 konnten nicht wiederhergestellt werden</translation>
    </message>
    <message>
        <source>Arranged %1; %2 could not be moved</source>
        <translation>%1 angeordnet; %2 konnten nicht verschoben werden</translation>
    </message>
    <message>
        <source>Restored 1 window</source>
        <translation>1 Fenster wiederhergestellt</translation>
    </message>
    <message>
        <source>Restored %1 windows</source>
        <translation>%1 Fenster wiederhergestellt</translation>
    </message>
    <message>
        <source>Arranged 1 window</source>
        <translation>1 Fenster angeordnet</translation>
    </message>
    <message>
        <source>Arranged %1 windows</source>
        <translation>%1 Fenster angeordnet</translation>
    </message>
    <message>
        <source>%1 follow-up actions need attention</source>
        <translation>%1 Folgeaktionen erfordern Aufmerksamkeit</translation>
    </message>
</context>
<context>
    <name>quadrel::CommandLine</name>
    <message>
        <source>Show the picker of the running Quadrel (starting it first).</source>
        <translation>Die Auswahl des laufenden Quadrel zeigen (und es vorher starten).</translation>
    </message>
    <message>
        <source>Put the two most recently used applications side by side, through the running Quadrel.</source>
        <translation>Die beiden zuletzt verwendeten Anwendungen nebeneinander anordnen, über das laufende Quadrel.</translation>
    </message>
    <message>
        <source>Repeat the last split, through the running Quadrel.</source>
        <translation>Die letzte Aufteilung wiederholen, über das laufende Quadrel.</translation>
    </message>
    <message>
        <source>
Without options, Quadrel starts in the system tray (or, when it already runs, shows its picker).

Your desktop&apos;s own keyboard settings can bind the actions, for example in GNOME:
  Settings &gt; Keyboard &gt; Custom Shortcuts &gt; Add: command &apos;quadrel --quick-split&apos;
or in sway and i3: bindsym $mod+s exec quadrel --quick-split

</source>
        <translation>
Ohne Optionen startet Quadrel im Systemabschnitt der Kontrollleiste (oder zeigt, wenn es bereits läuft, seine Auswahl).

Die Tastatureinstellungen Ihrer Arbeitsumgebung können die Aktionen belegen, zum Beispiel in GNOME:
  Einstellungen &gt; Tastatur &gt; Eigene Tastenkombinationen &gt; Hinzufügen: Befehl „quadrel --quick-split“
oder in sway und i3: bindsym $mod+s exec quadrel --quick-split

</translation>
    </message>
    <message>
        <source>Tiles the windows you choose: two or three side by side or stacked.</source>
        <translation>Ordnet die Fenster an, die Sie wählen: zwei oder drei nebeneinander oder übereinander.</translation>
    </message>
    <message>
        <source>Show this help and end.</source>
        <translation>Diese Hilfe zeigen und beenden.</translation>
    </message>
    <message>
        <source>Show the version and end.</source>
        <translation>Die Version zeigen und beenden.</translation>
    </message>
    <message>
        <source>Print the backend chosen for this session and why, the window manager or compositor, the screens and the windows Quadrel can arrange, tab-separated, for a bug report.</source>
        <translation>Das für diese Sitzung gewählte Backend und den Grund, den Fenstermanager oder Compositor, die Bildschirme und die Fenster, die Quadrel anordnen kann, mit Tabulatoren getrennt für einen Fehlerbericht ausgeben.</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Unerwartetes Argument „%1“.</translation>
    </message>
    <message>
        <source>Usage: %1 [options]</source>
        <translation>Aufruf: %1 [Optionen]</translation>
    </message>
    <message>
        <source>Give one action at a time.</source>
        <translation>Geben Sie jeweils nur eine Aktion an.</translation>
    </message>
</context>
<context>
    <name>quadrel::DesktopKeyBindings</name>
    <message>
        <source>Shortcuts are set in %1&apos;s own configuration (%2). Add lines like these, with the keys you choose, then reload it:

bindsym $mod+Ctrl+p exec quadrel --open-picker
bindsym $mod+Ctrl+s exec quadrel --quick-split
bindsym $mod+Ctrl+r exec quadrel --repeat-last-split</source>
        <translation>Tastenkürzel werden in der Konfiguration von %1 festgelegt (%2). Fügen Sie Zeilen wie diese mit den gewünschten Tasten hinzu und laden Sie die Konfiguration dann neu:

bindsym $mod+Ctrl+p exec quadrel --open-picker
bindsym $mod+Ctrl+s exec quadrel --quick-split
bindsym $mod+Ctrl+r exec quadrel --repeat-last-split</translation>
    </message>
    <message>
        <source>Shortcuts are set in KDE Plasma&apos;s System Settings → Shortcuts: choose Add New → Command or Script, and bind the keys you choose to the commands quadrel --open-picker, quadrel --quick-split and quadrel --repeat-last-split.</source>
        <translation>Tastenkürzel werden in den Systemeinstellungen von KDE Plasma unter „Kurzbefehle“ festgelegt: Wählen Sie „Neu hinzufügen → Befehl oder Skript“ und belegen Sie die Befehle quadrel --open-picker, quadrel --quick-split und quadrel --repeat-last-split mit den gewünschten Tasten.</translation>
    </message>
    <message>
        <source>Shortcuts are set in the desktop&apos;s own keyboard settings: bind the keys you choose to the commands quadrel --open-picker, quadrel --quick-split and quadrel --repeat-last-split.</source>
        <translation>Tastenkürzel werden in den Tastatureinstellungen der Arbeitsumgebung festgelegt: Belegen Sie die Befehle quadrel --open-picker, quadrel --quick-split und quadrel --repeat-last-split mit den gewünschten Tasten.</translation>
    </message>
</context>
<context>
    <name>quadrel::Diagnose</name>
    <message>
        <source>Quadrel could not connect to the X display %1.</source>
        <translation>Quadrel konnte keine Verbindung zur X-Anzeige %1 herstellen.</translation>
    </message>
    <message>
        <source>Quadrel could not reach the compositor&apos;s IPC socket %1.</source>
        <translation>Quadrel konnte den IPC-Socket %1 des Compositors nicht erreichen.</translation>
    </message>
</context>
<context>
    <name>quadrel::GnomeWindowSystem</name>
    <message>
        <source>Quadrel arranges windows in GNOME through its own GNOME Shell extension, which is not running: turn it on with “gnome-extensions enable %1” or in the Extensions app (on Wayland, an extension installed just now takes effect after you log out and back in).</source>
        <translation>Quadrel ordnet Fenster in GNOME über eine eigene GNOME-Shell-Erweiterung an, die nicht läuft: Schalten Sie sie mit „gnome-extensions enable %1“ oder in der App „Erweiterungen“ ein (unter Wayland wirkt eine gerade installierte Erweiterung erst, nachdem Sie sich ab- und wieder angemeldet haben).</translation>
    </message>
    <message>
        <source>Quadrel arranges windows in GNOME through its own GNOME Shell extension, which is not running: turn it on with “gnome-extensions enable %1” on GNOME 43 and 44, “gnome-extensions enable %2” on GNOME 45 and later, or in the Extensions app (on Wayland, an extension installed just now takes effect after you log out and back in).</source>
        <translation>Quadrel ordnet Fenster in GNOME über eine eigene GNOME-Shell-Erweiterung an, die nicht läuft: Schalten Sie sie unter GNOME 43 und 44 mit „gnome-extensions enable %1“, unter GNOME 45 und neuer mit „gnome-extensions enable %2“ oder in der App „Erweiterungen“ ein (unter Wayland wirkt eine gerade installierte Erweiterung erst, nachdem Sie sich ab- und wieder angemeldet haben).</translation>
    </message>
</context>
<context>
    <name>quadrel::HelpPage</name>
    <message>
        <source>Quadrel&apos;s help page is not installed.</source>
        <translation>Die Hilfeseite von Quadrel ist nicht installiert.</translation>
    </message>
    <message>
        <source>No program could open the help page (%1).</source>
        <translation>Kein Programm konnte die Hilfeseite öffnen (%1).</translation>
    </message>
</context>
<context>
    <name>quadrel::InstanceSocketPlace</name>
    <message>
        <source>Quadrel does not start because no folder for its socket has a path short enough.</source>
        <translation>Quadrel startet nicht, weil kein Ordner für seinen Socket einen ausreichend kurzen Pfad hat.</translation>
    </message>
    <message>
        <source>Quadrel does not start because it cannot make the folder %1 for its socket.</source>
        <translation>Quadrel startet nicht, weil es den Ordner %1 für seinen Socket nicht anlegen kann.</translation>
    </message>
    <message>
        <source>Quadrel does not start because the folder %1, where it keeps its socket, belongs to the user %2; ask them or an administrator to remove it, or start Quadrel in a session that sets XDG_RUNTIME_DIR.</source>
        <translation>Quadrel startet nicht, weil der Ordner %1, in dem es seinen Socket ablegt, dem Benutzer %2 gehört; bitten Sie ihn oder eine Administratorin, ihn zu entfernen, oder starten Sie Quadrel in einer Sitzung, die XDG_RUNTIME_DIR setzt.</translation>
    </message>
    <message>
        <source>Quadrel does not start because %1, where it keeps its socket, is a link rather than a folder; remove the link and start Quadrel again.</source>
        <translation>Quadrel startet nicht, weil %1, wo es seinen Socket ablegt, eine Verknüpfung und kein Ordner ist; entfernen Sie die Verknüpfung und starten Sie Quadrel erneut.</translation>
    </message>
    <message>
        <source>Quadrel does not start because %1, where it keeps its socket, is a file rather than a folder; remove it and start Quadrel again.</source>
        <translation>Quadrel startet nicht, weil %1, wo es seinen Socket ablegt, eine Datei und kein Ordner ist; entfernen Sie sie und starten Sie Quadrel erneut.</translation>
    </message>
    <message>
        <source>Quadrel does not start because other users can enter the folder %1, where it keeps its socket; remove the folder, or make it private with “chmod 700”, and start Quadrel again.</source>
        <translation>Quadrel startet nicht, weil andere Benutzer den Ordner %1 betreten können, in dem es seinen Socket ablegt; entfernen Sie den Ordner oder machen Sie ihn mit „chmod 700“ privat und starten Sie Quadrel erneut.</translation>
    </message>
</context>
<context>
    <name>quadrel::LaunchAtLoginController</name>
    <message>
        <source>Checking…</source>
        <translation>Wird geprüft …</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>Nicht verfügbar</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
</context>
<context>
    <name>quadrel::PickerPanel</name>
    <message>
        <source>1 window</source>
        <translation>1 Fenster</translation>
    </message>
    <message>
        <source>%1 windows</source>
        <translation>%1 Fenster</translation>
    </message>
</context>
<context>
    <name>quadrel::SettingsView</name>
    <message>
        <source>Quadrel Settings</source>
        <translation>Quadrel-Einstellungen</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
</context>
<context>
    <name>quadrel::SettingsWindow</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
</context>
<context>
    <name>quadrel::SingleInstance</name>
    <message>
        <source>Quadrel does not start because another start of it kept the lock %1 too long.</source>
        <translation>Quadrel startet nicht, weil ein anderer Start die Sperre %1 zu lange gehalten hat.</translation>
    </message>
    <message>
        <source>Quadrel does not start because it could not listen on %1 (%2).</source>
        <translation>Quadrel startet nicht, weil es nicht an %1 lauschen konnte (%2).</translation>
    </message>
</context>
<context>
    <name>quadrel::SplitPickerView</name>
    <message>
        <source>Windows</source>
        <translation>Fenster</translation>
    </message>
    <message>
        <source>No Resizable Windows</source>
        <translation>Keine Fenster mit veränderbarer Größe</translation>
    </message>
    <message>
        <source>Open an application window, then refresh.</source>
        <translation>Öffnen Sie ein Anwendungsfenster und aktualisieren Sie dann.</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Gespeichert</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
</context>
<context>
    <name>quadrel::WindowClient</name>
    <message>
        <source>%1: back in the tiling layout, but not in its old place</source>
        <translation>%1: wieder in der Kachelanordnung, aber nicht an seinem alten Platz</translation>
    </message>
</context>
<context>
    <name>quadrel::WindowFailureSentences</name>
    <message>
        <source>given keyboard focus</source>
        <translation>in den Tastaturfokus gesetzt</translation>
    </message>
    <message>
        <source>brought forward</source>
        <translation>in den Vordergrund gebracht</translation>
    </message>
    <message>
        <source>the application does not support having its window %1</source>
        <translation>die Anwendung unterstützt nicht, dass ihr Fenster %1 wird</translation>
    </message>
    <message>
        <source>the window could not be %1</source>
        <translation>das Fenster konnte nicht %1 werden</translation>
    </message>
    <message>
        <source>the application did not respond while the window was being %1</source>
        <translation>die Anwendung hat nicht geantwortet, während das Fenster %1 wurde</translation>
    </message>
    <message>
        <source>the window closed before it could be %1</source>
        <translation>das Fenster wurde geschlossen, bevor es %1 werden konnte</translation>
    </message>
    <message>
        <source>the window could not be %1 (window control is unavailable)</source>
        <translation>das Fenster konnte nicht %1 werden (die Fenstersteuerung ist nicht verfügbar)</translation>
    </message>
    <message>
        <source>window control is unavailable</source>
        <translation>die Fenstersteuerung ist nicht verfügbar</translation>
    </message>
    <message>
        <source>the application does not implement window resizing</source>
        <translation>die Anwendung unterstützt keine Änderung der Fenstergröße</translation>
    </message>
    <message>
        <source>the window does not support resizing</source>
        <translation>das Fenster lässt sich nicht in der Größe ändern</translation>
    </message>
    <message>
        <source>the application did not respond</source>
        <translation>die Anwendung hat nicht geantwortet</translation>
    </message>
    <message>
        <source>the window is no longer available</source>
        <translation>das Fenster ist nicht mehr vorhanden</translation>
    </message>
</context>
<context>
    <name>quadrel::WindowFrameSetter</name>
    <message>
        <source>the application did not report its final window size</source>
        <translation>die Anwendung hat ihre endgültige Fenstergröße nicht gemeldet</translation>
    </message>
    <message>
        <source>the window remained at %1; requested %2</source>
        <translation>das Fenster blieb bei %1; angefordert war %2</translation>
    </message>
</context>
<context>
    <name>quadrel::ui::AboutDialog</name>
    <message>
        <source>About Quadrel</source>
        <translation>Über Quadrel</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Tiles the windows you choose.</source>
        <translation>Ordnet die Fenster an, die Sie wählen.</translation>
    </message>
</context>
<context>
    <name>quadrel::ui::GeneralSettingsPage</name>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>%1 px</source>
        <extracomment>A window gap in whole pixels.</extracomment>
        <translation>%1 px</translation>
    </message>
    <message>
        <source>Arrangement</source>
        <translation>Anordnung</translation>
    </message>
    <message>
        <source>Default layout</source>
        <translation>Standardanordnung</translation>
    </message>
    <message>
        <source>Default ratio</source>
        <translation>Standardverhältnis</translation>
    </message>
    <message>
        <source>Fill screen edge to edge</source>
        <translation>Bildschirm bis zum Rand füllen</translation>
    </message>
    <message>
        <source>Removes space between windows and the usable screen edges.</source>
        <translation>Entfernt den Abstand zwischen den Fenstern und den nutzbaren Bildschirmrändern.</translation>
    </message>
    <message>
        <source>Window gap</source>
        <translation>Fensterabstand</translation>
    </message>
    <message>
        <source>Bring split windows forward</source>
        <translation>Aufgeteilte Fenster in den Vordergrund holen</translation>
    </message>
    <message>
        <source>Raises the selected windows after every split. The first selected window receives keyboard focus.</source>
        <translation>Hebt die ausgewählten Fenster nach jeder Aufteilung an. Das zuerst ausgewählte Fenster erhält den Tastaturfokus.</translation>
    </message>
    <message>
        <source>Full Screen button for a single window</source>
        <translation>Vollbild-Knopf für ein einzelnes Fenster</translation>
    </message>
    <message>
        <source>When exactly one window is selected, the Split button becomes Full Screen and fills the screen with that window.</source>
        <translation>Ist genau ein Fenster ausgewählt, wird aus „Aufteilen“ „Vollbild“, und das Fenster füllt den Bildschirm.</translation>
    </message>
    <message>
        <source>Focus</source>
        <translation>Fokus</translation>
    </message>
    <message>
        <source>Hide other apps after splitting</source>
        <translation>Andere Anwendungen nach dem Aufteilen ausblenden</translation>
    </message>
    <message>
        <source>Keeps the selected applications visible and hides other visible apps. Apps stay running; Undo restores only the apps hidden by Quadrel. This applies across all workspaces.</source>
        <translation>Lässt die ausgewählten Anwendungen sichtbar und blendet andere sichtbare Anwendungen aus. Die Anwendungen laufen weiter; „Rückgängig“ zeigt nur die von Quadrel ausgeblendeten wieder an. Dies gilt für alle Arbeitsflächen.</translation>
    </message>
    <message>
        <source>Suggestions</source>
        <translation>Vorschläge</translation>
    </message>
    <message>
        <source>Suggest frequent splits</source>
        <translation>Häufige Aufteilungen vorschlagen</translation>
    </message>
    <message>
        <source>Learns only from successful Quadrel actions. Application combinations stay on this computer; window titles are never saved.</source>
        <translation>Lernt nur aus erfolgreichen Aktionen von Quadrel. Anwendungskombinationen bleiben auf diesem Rechner; Fenstertitel werden nie gespeichert.</translation>
    </message>
    <message>
        <source>Reset Learned Suggestions…</source>
        <translation>Gelernte Vorschläge zurücksetzen …</translation>
    </message>
    <message>
        <source>Startup</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Launch Quadrel at login</source>
        <translation>Quadrel bei der Anmeldung starten</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Window Control</source>
        <translation>Fenstersteuerung</translation>
    </message>
    <message>
        <source>Window control</source>
        <translation>Fenstersteuerung</translation>
    </message>
    <message>
        <source>Open Help</source>
        <translation>Hilfe öffnen</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>Erlaubt</translation>
    </message>
    <message>
        <source>Not allowed</source>
        <translation>Nicht erlaubt</translation>
    </message>
    <message>
        <source>Reset learned suggestions?</source>
        <translation>Gelernte Vorschläge zurücksetzen?</translation>
    </message>
    <message>
        <source>Quadrel will forget frequently used combinations. Saved splits are not removed.</source>
        <translation>Quadrel vergisst häufig verwendete Kombinationen. Gespeicherte Aufteilungen bleiben erhalten.</translation>
    </message>
    <message>
        <source>Reset Learned Suggestions</source>
        <translation>Gelernte Vorschläge zurücksetzen</translation>
    </message>
</context>
<context>
    <name>quadrel::ui::LayoutLabels</name>
    <message>
        <source>Side by side</source>
        <translation>Nebeneinander</translation>
    </message>
    <message>
        <source>Top and bottom</source>
        <translation>Übereinander</translation>
    </message>
    <message>
        <source>Three equal columns</source>
        <translation>Drei gleiche Spalten</translation>
    </message>
    <message>
        <source>One large, two stacked</source>
        <translation>Eins groß, zwei gestapelt</translation>
    </message>
    <message>
        <source>Columns</source>
        <translation>Spalten</translation>
    </message>
    <message>
        <source>Rows</source>
        <translation>Zeilen</translation>
    </message>
    <message>
        <source>Three</source>
        <translation>Drei</translation>
    </message>
    <message>
        <source>Focus</source>
        <translation>Fokus</translation>
    </message>
    <message>
        <source>Equal thirds</source>
        <translation>Gleiche Drittel</translation>
    </message>
</context>
<context>
    <name>quadrel::ui::PermissionView</name>
    <message>
        <source>Check Again</source>
        <translation>Erneut prüfen</translation>
    </message>
    <message>
        <source>Open Help</source>
        <translation>Hilfe öffnen</translation>
    </message>
    <message>
        <source>No Window Manager Is Running</source>
        <translation>Kein Fenstermanager läuft</translation>
    </message>
    <message>
        <source>%1 needs a window manager that lets it move and resize only the windows you choose. Start one, then check again. Window information stays on this computer.</source>
        <translation>%1 benötigt einen Fenstermanager, der es nur die von Ihnen gewählten Fenster verschieben und in der Größe ändern lässt. Starten Sie einen und prüfen Sie dann erneut. Fensterinformationen bleiben auf diesem Rechner.</translation>
    </message>
    <message>
        <source>Window Control Is Unavailable</source>
        <translation>Fenstersteuerung nicht verfügbar</translation>
    </message>
</context>
<context>
    <name>quadrel::ui::PickerFooter</name>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Equal thirds</source>
        <translation>Gleiche Drittel</translation>
    </message>
    <message>
        <source>Split</source>
        <translation>Aufteilen</translation>
    </message>
    <message>
        <source>Ratio</source>
        <translation>Verhältnis</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Vollbild</translation>
    </message>
</context>
<context>
    <name>quadrel::ui::PickerHeader</name>
    <message>
        <source>Refresh windows</source>
        <translation>Fenster aktualisieren</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Mehr</translation>
    </message>
    <message>
        <source>Split Windows</source>
        <translation>Fenster aufteilen</translation>
    </message>
    <message>
        <source>Choose %1 windows</source>
        <translation>%1 Fenster wählen</translation>
    </message>
</context>
<context>
    <name>quadrel::ui::RecipeRow</name>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Apply %1</source>
        <translation>%1 anwenden</translation>
    </message>
    <message>
        <source>More for %1</source>
        <translation>Mehr zu %1</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
</context>
<context>
    <name>quadrel::ui::SaveRecipeView</name>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Save Split</source>
        <translation>Aufteilung speichern</translation>
    </message>
    <message>
        <source>Use this layout again when the same applications are running.</source>
        <translation>Diese Anordnung wieder verwenden, wenn dieselben Anwendungen laufen.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Name, for example Work Pair</source>
        <translation>Name, zum Beispiel Arbeitspaar</translation>
    </message>
</context>
<context>
    <name>quadrel::ui::ShortcutRecorderRow</name>
    <message>
        <source>Another program already uses this shortcut.</source>
        <translation>Ein anderes Programm verwendet dieses Tastenkürzel bereits.</translation>
    </message>
    <message>
        <source>Use one key together with modifiers, such as Ctrl+Alt+S.</source>
        <translation>Verwenden Sie eine Taste zusammen mit Umschalttasten, etwa Strg+Alt+S.</translation>
    </message>
    <message>
        <source>Use Ctrl, Alt, Shift or Super with this key.</source>
        <translation>Verwenden Sie Strg, Alt, Umschalt oder Super mit dieser Taste.</translation>
    </message>
    <message>
        <source>Global shortcuts are unavailable on this desktop.</source>
        <translation>Globale Tastenkürzel sind auf dieser Arbeitsumgebung nicht verfügbar.</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>This shortcut is not in use. %1</source>
        <translation>Dieses Tastenkürzel ist nicht aktiv. %1</translation>
    </message>
    <message>
        <source>The desktop stopped Quadrel&apos;s shortcuts; Quadrel asks for them again.</source>
        <translation>Die Arbeitsumgebung hat die Tastenkürzel von Quadrel beendet; Quadrel fragt erneut danach.</translation>
    </message>
</context>
<context>
    <name>quadrel::ui::ShortcutsSettingsPage</name>
    <message>
        <source>Open picker</source>
        <translation>Auswahl öffnen</translation>
    </message>
    <message>
        <source>Quick split</source>
        <translation>Schnell aufteilen</translation>
    </message>
    <message>
        <source>Repeat last split</source>
        <translation>Letzte Aufteilung wiederholen</translation>
    </message>
    <message>
        <source>Global Shortcuts</source>
        <translation>Globale Tastenkürzel</translation>
    </message>
    <message>
        <source>Shortcuts are intentionally unset until you choose them, so Quadrel never takes over an existing system shortcut.</source>
        <translation>Tastenkürzel sind absichtlich nicht belegt, bis Sie sie wählen, damit Quadrel nie ein vorhandenes Tastenkürzel des Systems übernimmt.</translation>
    </message>
</context>
<context>
    <name>quadrel::ui::SuggestedSplitCard</name>
    <message>
        <source>Saved “%1”</source>
        <translation>Gespeichert als „%1“</translation>
    </message>
    <message>
        <source>Frequently used</source>
        <translation>Häufig verwendet</translation>
    </message>
    <message>
        <source>Split</source>
        <translation>Aufteilen</translation>
    </message>
    <message>
        <source>Suggested Split</source>
        <translation>Vorgeschlagene Aufteilung</translation>
    </message>
    <message>
        <source>Suggestion options</source>
        <translation>Optionen für Vorschläge</translation>
    </message>
    <message>
        <source>Don&apos;t Suggest This</source>
        <translation>Nicht mehr vorschlagen</translation>
    </message>
    <message>
        <source>Split %1</source>
        <translation>%1 aufteilen</translation>
    </message>
</context>
<context>
    <name>quadrel::ui::WindowRow</name>
    <message>
        <source>Slot %1</source>
        <translation>Platz %1</translation>
    </message>
    <message>
        <source>Not selected</source>
        <translation>Nicht ausgewählt</translation>
    </message>
</context>
</TS>
