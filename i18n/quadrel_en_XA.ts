<?xml version='1.0' encoding='utf-8'?>
<!DOCTYPE TS>
<TS language="en_US" version="2.1">
    <context>
        <name>CommandActions</name>
        <message>
            <source>Open Picker</source>
            <translation>[Öpéñ Pîçķéŕ ŀö]</translation>
        </message>
        <message>
            <source>Quick Split</source>
            <translation>[Qûîçķ Špļîţ ŀö]</translation>
        </message>
        <message>
            <source>Repeat Last Split</source>
            <translation>[Ŕépéåţ Ļåšţ Špļîţ ŀöŕé]</translation>
        </message>
        <message>
            <source>Undo</source>
            <translation>[Ûñđö ŀ]</translation>
        </message>
        <message>
            <source>Save</source>
            <translation>[Šåvé ŀ]</translation>
        </message>
        <message>
            <source>Settings…</source>
            <translation>[Šéţţîñĝš… ŀ]</translation>
        </message>
        <message>
            <source>About Quadrel</source>
            <translation>[Åƀöûţ Qûåđŕéļ ŀöŕ]</translation>
        </message>
        <message>
            <source>Quit Quadrel</source>
            <translation>[Qûîţ Qûåđŕéļ ŀö]</translation>
        </message>
    </context>
    <context>
        <name>main</name>
        <message>
            <source>Try 'quadrel --help'.</source>
            <translation>[Ţŕý 'qûåđŕéļ --ĥéļp'. ŀöŕéɱ ]</translation>
        </message>
    </context>
    <context>
        <name>quadrel::AppModel</name>
        <message>
            <source>Choose exactly %1 windows.</source>
            <translation>[Çĥööšé éxåçţļý %1 wîñđöwš. ŀöŕéɱ îþ]</translation>
        </message>
        <message>
            <source>Choose exactly one window.</source>
            <translation>[Çĥööšé éxåçţļý öñé wîñđöw. ŀöŕéɱ îþ]</translation>
        </message>
        <message>
            <source>Open two resizable application windows first.</source>
            <translation>[Öpéñ ţwö ŕéšîžåƀļé åppļîçåţîöñ wîñđöwš fîŕšţ. ŀöŕéɱ îþšûɱ đöļ]</translation>
        </message>
        <message>
            <source>There is no previous split to repeat.</source>
            <translation>[Ţĥéŕé îš ñö pŕévîöûš špļîţ ţö ŕépéåţ. ŀöŕéɱ îþšûɱ ]</translation>
        </message>
        <message>
            <source>Window control is unavailable.</source>
            <translation>[Wîñđöw çöñţŕöļ îš ûñåvåîļåƀļé. ŀöŕéɱ îþš]</translation>
        </message>
        <message>
            <source>Open every application in “%1” first.</source>
            <translation>[Öpéñ évéŕý åppļîçåţîöñ îñ “%1” fîŕšţ. ŀöŕéɱ îþšûɱ ]</translation>
        </message>
        <message>
            <source>Window control available.</source>
            <translation>[Wîñđöw çöñţŕöļ åvåîļåƀļé. ŀöŕéɱ î]</translation>
        </message>
        <message>
            <source>A selected window is no longer available.</source>
            <translation>[Å šéļéçţéđ wîñđöw îš ñö ļöñĝéŕ åvåîļåƀļé. ŀöŕéɱ îþšûɱ đö]</translation>
        </message>
        <message>
            <source>Window control is still unavailable. Open %1's help, then check again.</source>
            <translation>[Wîñđöw çöñţŕöļ îš šţîļļ ûñåvåîļåƀļé. Öpéñ %1'š ĥéļp, ţĥéñ çĥéçķ åĝåîñ. ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱé]</translation>
        </message>
        <message>
            <source>Give the saved split a name.</source>
            <translation>[Ĝîvé ţĥé šåvéđ špļîţ å ñåmé. ŀöŕéɱ îþš]</translation>
        </message>
        <message>
            <source>All selected applications need an application id.</source>
            <translation>[Åļļ šéļéçţéđ åppļîçåţîöñš ñééđ åñ åppļîçåţîöñ îđ. ŀöŕéɱ îþšûɱ đöļöŕ]</translation>
        </message>
        <message>
            <source>Saved “%1”.</source>
            <translation>[Šåvéđ “%1”. ŀö]</translation>
        </message>
        <message>
            <source>This combination will no longer be suggested.</source>
            <translation>[Ţĥîš çömƀîñåţîöñ wîļļ ñö ļöñĝéŕ ƀé šûĝĝéšţéđ. ŀöŕéɱ îþšûɱ đöļ]</translation>
        </message>
        <message>
            <source>Learned suggestions reset.</source>
            <translation>[Ļéåŕñéđ šûĝĝéšţîöñš ŕéšéţ. ŀöŕéɱ îþ]</translation>
        </message>
    </context>
    <context>
        <name>quadrel::ApplicationMain</name>
        <message>
            <source>Quadrel is already running but did not answer.</source>
            <translation>[Qûåđŕéļ îš åļŕéåđý ŕûññîñĝ ƀûţ đîđ ñöţ åñšwéŕ. ŀöŕéɱ îþšûɱ đöļö]</translation>
        </message>
        <message>
            <source>Quadrel could not reach the desktop (%1).</source>
            <translation>[Qûåđŕéļ çöûļđ ñöţ ŕéåçĥ ţĥé đéšķţöp (%1). ŀöŕéɱ îþšûɱ đö]</translation>
        </message>
    </context>
    <context>
        <name>quadrel::ApplicationVisibilityController</name>
        <message>
            <source>An application</source>
            <translation>[Åñ åppļîçåţîöñ ŀöŕ]</translation>
        </message>
        <message>
            <source>%1 could not be hidden</source>
            <translation>[%1 çöûļđ ñöţ ƀé ĥîđđéñ ŀöŕéɱ ]</translation>
        </message>
        <message>
            <source>%1 could not be shown</source>
            <translation>[%1 çöûļđ ñöţ ƀé šĥöwñ ŀöŕéɱ ]</translation>
        </message>
    </context>
    <context>
        <name>quadrel::ArrangementSummary</name>
        <message>
            <source>Restored %1; %2 could not be restored</source>
            <translation>[Ŕéšţöŕéđ %1; %2 çöûļđ ñöţ ƀé ŕéšţöŕéđ ŀöŕéɱ îþšûɱ ]</translation>
        </message>
        <message>
            <source>Arranged %1; %2 could not be moved</source>
            <translation>[Åŕŕåñĝéđ %1; %2 çöûļđ ñöţ ƀé mövéđ ŀöŕéɱ îþšûɱ]</translation>
        </message>
        <message>
            <source>Restored 1 window</source>
            <translation>[Ŕéšţöŕéđ 1 wîñđöw ŀöŕé]</translation>
        </message>
        <message>
            <source>Restored %1 windows</source>
            <translation>[Ŕéšţöŕéđ %1 wîñđöwš ŀöŕéɱ]</translation>
        </message>
        <message>
            <source>Arranged 1 window</source>
            <translation>[Åŕŕåñĝéđ 1 wîñđöw ŀöŕé]</translation>
        </message>
        <message>
            <source>Arranged %1 windows</source>
            <translation>[Åŕŕåñĝéđ %1 wîñđöwš ŀöŕéɱ]</translation>
        </message>
        <message>
            <source>%1 follow-up actions need attention</source>
            <translation>[%1 föļļöw-ûp åçţîöñš ñééđ åţţéñţîöñ ŀöŕéɱ îþšûɱ]</translation>
        </message>
    </context>
    <context>
        <name>quadrel::CommandLine</name>
        <message>
            <source>Show the picker of the running Quadrel (starting it first).</source>
            <translation>[Šĥöw ţĥé pîçķéŕ öf ţĥé ŕûññîñĝ Qûåđŕéļ (šţåŕţîñĝ îţ fîŕšţ). ŀöŕéɱ îþšûɱ đöļöŕ šîţ]</translation>
        </message>
        <message>
            <source>Put the two most recently used applications side by side, through the running Quadrel.</source>
            <translation>[Pûţ ţĥé ţwö möšţ ŕéçéñţļý ûšéđ åppļîçåţîöñš šîđé ƀý šîđé, ţĥŕöûĝĥ ţĥé ŕûññîñĝ Qûåđŕéļ. ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ çöñšé]</translation>
        </message>
        <message>
            <source>Repeat the last split, through the running Quadrel.</source>
            <translation>[Ŕépéåţ ţĥé ļåšţ špļîţ, ţĥŕöûĝĥ ţĥé ŕûññîñĝ Qûåđŕéļ. ŀöŕéɱ îþšûɱ đöļöŕ ]</translation>
        </message>
        <message>
            <source>
Without options, Quadrel starts in the system tray (or, when it already runs, shows its picker).

Your desktop's own keyboard settings can bind the actions, for example in GNOME:
  Settings > Keyboard > Custom Shortcuts > Add: command 'quadrel --quick-split'
or in sway and i3: bindsym $mod+s exec quadrel --quick-split

</source>
            <translation>[ ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ çöñšéçţéţûŕ ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ çöñšéçţéţûŕ ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ çöñšéçţéţûŕ ŀöŕéɱ îþš
Wîţĥöûţ öpţîöñš, Qûåđŕéļ šţåŕţš îñ ţĥé šýšţém ţŕåý (öŕ, wĥéñ îţ åļŕéåđý ŕûñš, šĥöwš îţš pîçķéŕ).

Ýöûŕ đéšķţöp'š öwñ ķéýƀöåŕđ šéţţîñĝš çåñ ƀîñđ ţĥé åçţîöñš, föŕ éxåmpļé îñ ĜÑÖMÉ:
  Šéţţîñĝš > Ķéýƀöåŕđ > Çûšţöm Šĥöŕţçûţš > Åđđ: çömmåñđ 'qûåđŕéļ --qûîçķ-špļîţ'
öŕ îñ šwåý åñđ î3: ƀîñđšým $möđ+š éxéç qûåđŕéļ --qûîçķ-špļîţ

]</translation>
        </message>
        <message>
            <source>Tiles the windows you choose: two or three side by side or stacked.</source>
            <translation>[Ţîļéš ţĥé wîñđöwš ýöû çĥööšé: ţwö öŕ ţĥŕéé šîđé ƀý šîđé öŕ šţåçķéđ. ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱ]</translation>
        </message>
        <message>
            <source>Show this help and end.</source>
            <translation>[Šĥöw ţĥîš ĥéļp åñđ éñđ. ŀöŕéɱ î]</translation>
        </message>
        <message>
            <source>Show the version and end.</source>
            <translation>[Šĥöw ţĥé véŕšîöñ åñđ éñđ. ŀöŕéɱ î]</translation>
        </message>
        <message>
            <source>Print the backend chosen for this session and why, the window manager or compositor, the screens and the windows Quadrel can arrange, tab-separated, for a bug report.</source>
            <translation>[Pŕîñţ ţĥé ƀåçķéñđ çĥöšéñ föŕ ţĥîš šéššîöñ åñđ wĥý, ţĥé wîñđöw måñåĝéŕ öŕ çömpöšîţöŕ, ţĥé šçŕééñš åñđ ţĥé wîñđöwš Qûåđŕéļ çåñ åŕŕåñĝé, ţåƀ-šépåŕåţéđ, föŕ å ƀûĝ ŕépöŕţ. ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ çöñšéçţéţûŕ ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱé]</translation>
        </message>
        <message>
            <source>Unexpected argument '%1'.</source>
            <translation>[Ûñéxpéçţéđ åŕĝûméñţ '%1'. ŀöŕéɱ î]</translation>
        </message>
        <message>
            <source>Usage: %1 [options]</source>
            <translation>[Ûšåĝé: %1 [öpţîöñš] ŀöŕéɱ]</translation>
        </message>
        <message>
            <source>Give one action at a time.</source>
            <translation>[Ĝîvé öñé åçţîöñ åţ å ţîmé. ŀöŕéɱ îþ]</translation>
        </message>
    </context>
    <context>
        <name>quadrel::DesktopKeyBindings</name>
        <message>
            <source>Shortcuts are set in %1's own configuration (%2). Add lines like these, with the keys you choose, then reload it:

bindsym $mod+Ctrl+p exec quadrel --open-picker
bindsym $mod+Ctrl+s exec quadrel --quick-split
bindsym $mod+Ctrl+r exec quadrel --repeat-last-split</source>
            <translation>[Šĥöŕţçûţš åŕé šéţ îñ %1'š öwñ çöñfîĝûŕåţîöñ (%2). Åđđ ļîñéš ļîķé ţĥéšé, wîţĥ ţĥé ķéýš ýöû çĥööšé, ţĥéñ ŕéļöåđ îţ: ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ çöñšéçţéţûŕ ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ çöñšéçţéţûŕ ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱ

ƀîñđšým $möđ+Çţŕļ+p éxéç qûåđŕéļ --öpéñ-pîçķéŕ
ƀîñđšým $möđ+Çţŕļ+š éxéç qûåđŕéļ --qûîçķ-špļîţ
ƀîñđšým $möđ+Çţŕļ+ŕ éxéç qûåđŕéļ --ŕépéåţ-ļåšţ-špļîţ]</translation>
        </message>
        <message>
            <source>Shortcuts are set in KDE Plasma's System Settings → Shortcuts: choose Add New → Command or Script, and bind the keys you choose to the commands quadrel --open-picker, quadrel --quick-split and quadrel --repeat-last-split.</source>
            <translation>[Šĥöŕţçûţš åŕé šéţ îñ ĶĐÉ Pļåšmå'š Šýšţém Šéţţîñĝš → Šĥöŕţçûţš: çĥööšé Åđđ Ñéw → Çömmåñđ öŕ Šçŕîpţ, åñđ ƀîñđ ţĥé ķéýš ýöû çĥööšé ţö ţĥé çömmåñđš qûåđŕéļ --öpéñ-pîçķéŕ, qûåđŕéļ --qûîçķ-špļîţ åñđ qûåđŕéļ --ŕépéåţ-ļåšţ-špļîţ. ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ çöñšéçţéţûŕ ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ çöñšéçţéţûŕ ŀöŕéɱ îþ]</translation>
        </message>
        <message>
            <source>Shortcuts are set in the desktop's own keyboard settings: bind the keys you choose to the commands quadrel --open-picker, quadrel --quick-split and quadrel --repeat-last-split.</source>
            <translation>[Šĥöŕţçûţš åŕé šéţ îñ ţĥé đéšķţöp'š öwñ ķéýƀöåŕđ šéţţîñĝš: ƀîñđ ţĥé ķéýš ýöû çĥööšé ţö ţĥé çömmåñđš qûåđŕéļ --öpéñ-pîçķéŕ, qûåđŕéļ --qûîçķ-špļîţ åñđ qûåđŕéļ --ŕépéåţ-ļåšţ-špļîţ. ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ çöñšéçţéţûŕ ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ çö]</translation>
        </message>
    </context>
    <context>
        <name>quadrel::Diagnose</name>
        <message>
            <source>Quadrel could not connect to the X display %1.</source>
            <translation>[Qûåđŕéļ çöûļđ ñöţ çöññéçţ ţö ţĥé X đîšpļåý %1. ŀöŕéɱ îþšûɱ đöļö]</translation>
        </message>
        <message>
            <source>Quadrel could not reach the compositor's IPC socket %1.</source>
            <translation>[Qûåđŕéļ çöûļđ ñöţ ŕéåçĥ ţĥé çömpöšîţöŕ'š ÎPÇ šöçķéţ %1. ŀöŕéɱ îþšûɱ đöļöŕ š]</translation>
        </message>
    </context>
    <context>
        <name>quadrel::GnomeWindowSystem</name>
        <message>
            <source>Quadrel arranges windows in GNOME through its own GNOME Shell extension, which is not running: turn it on with “gnome-extensions enable %1” or in the Extensions app (on Wayland, an extension installed just now takes effect after you log out and back in).</source>
            <translation>[Qûåđŕéļ åŕŕåñĝéš wîñđöwš îñ ĜÑÖMÉ ţĥŕöûĝĥ îţš öwñ ĜÑÖMÉ Šĥéļļ éxţéñšîöñ, wĥîçĥ îš ñöţ ŕûññîñĝ: ţûŕñ îţ öñ wîţĥ “ĝñömé-éxţéñšîöñš éñåƀļé %1” öŕ îñ ţĥé Éxţéñšîöñš åpp (öñ Wåýļåñđ, åñ éxţéñšîöñ îñšţåļļéđ jûšţ ñöw ţåķéš éfféçţ åfţéŕ ýöû ļöĝ öûţ åñđ ƀåçķ îñ). ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ çöñšéçţéţûŕ ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ çöñšéçţéţûŕ ŀöŕéɱ îþšûɱ đöļöŕ šîţ]</translation>
        </message>
        <message>
            <source>Quadrel arranges windows in GNOME through its own GNOME Shell extension, which is not running: turn it on with “gnome-extensions enable %1” on GNOME 43 and 44, “gnome-extensions enable %2” on GNOME 45 and later, or in the Extensions app (on Wayland, an extension installed just now takes effect after you log out and back in).</source>
            <translation>[Qûåđŕéļ åŕŕåñĝéš wîñđöwš îñ ĜÑÖMÉ ţĥŕöûĝĥ îţš öwñ ĜÑÖMÉ Šĥéļļ éxţéñšîöñ, wĥîçĥ îš ñöţ ŕûññîñĝ: ţûŕñ îţ öñ wîţĥ “ĝñömé-éxţéñšîöñš éñåƀļé %1” öñ ĜÑÖMÉ 43 åñđ 44, “ĝñömé-éxţéñšîöñš éñåƀļé %2” öñ ĜÑÖMÉ 45 åñđ ļåţéŕ, öŕ îñ ţĥé Éxţéñšîöñš åpp (öñ Wåýļåñđ, åñ éxţéñšîöñ îñšţåļļéđ jûšţ ñöw ţåķéš éfféçţ åfţéŕ ýöû ļöĝ öûţ åñđ ƀåçķ îñ). ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ çöñšéçţéţûŕ ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ çöñšéçţéţûŕ ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ çöñšéçţéţûŕ ŀöŕéɱ îþšûɱ]</translation>
        </message>
    </context>
    <context>
        <name>quadrel::HelpPage</name>
        <message>
            <source>Quadrel's help page is not installed.</source>
            <translation>[Qûåđŕéļ'š ĥéļp påĝé îš ñöţ îñšţåļļéđ. ŀöŕéɱ îþšûɱ ]</translation>
        </message>
        <message>
            <source>No program could open the help page (%1).</source>
            <translation>[Ñö pŕöĝŕåm çöûļđ öpéñ ţĥé ĥéļp påĝé (%1). ŀöŕéɱ îþšûɱ đö]</translation>
        </message>
    </context>
    <context>
        <name>quadrel::InstanceSocketPlace</name>
        <message>
            <source>Quadrel does not start because no folder for its socket has a path short enough.</source>
            <translation>[Qûåđŕéļ đöéš ñöţ šţåŕţ ƀéçåûšé ñö föļđéŕ föŕ îţš šöçķéţ ĥåš å påţĥ šĥöŕţ éñöûĝĥ. ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ çö]</translation>
        </message>
        <message>
            <source>Quadrel does not start because it cannot make the folder %1 for its socket.</source>
            <translation>[Qûåđŕéļ đöéš ñöţ šţåŕţ ƀéçåûšé îţ çåññöţ måķé ţĥé föļđéŕ %1 föŕ îţš šöçķéţ. ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ ]</translation>
        </message>
        <message>
            <source>Quadrel does not start because the folder %1, where it keeps its socket, belongs to the user %2; ask them or an administrator to remove it, or start Quadrel in a session that sets XDG_RUNTIME_DIR.</source>
            <translation>[Qûåđŕéļ đöéš ñöţ šţåŕţ ƀéçåûšé ţĥé föļđéŕ %1, wĥéŕé îţ ķéépš îţš šöçķéţ, ƀéļöñĝš ţö ţĥé ûšéŕ %2; åšķ ţĥém öŕ åñ åđmîñîšţŕåţöŕ ţö ŕémövé îţ, öŕ šţåŕţ Qûåđŕéļ îñ å šéššîöñ ţĥåţ šéţš XĐĜ_ŔÛÑŢÎMÉ_ĐÎŔ. ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ çöñšéçţéţûŕ ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ çöñšéçţéţû]</translation>
        </message>
        <message>
            <source>Quadrel does not start because %1, where it keeps its socket, is a link rather than a folder; remove the link and start Quadrel again.</source>
            <translation>[Qûåđŕéļ đöéš ñöţ šţåŕţ ƀéçåûšé %1, wĥéŕé îţ ķéépš îţš šöçķéţ, îš å ļîñķ ŕåţĥéŕ ţĥåñ å föļđéŕ; ŕémövé ţĥé ļîñķ åñđ šţåŕţ Qûåđŕéļ åĝåîñ. ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ çöñšéçţéţûŕ ŀöŕéɱ îþšûɱ ]</translation>
        </message>
        <message>
            <source>Quadrel does not start because %1, where it keeps its socket, is a file rather than a folder; remove it and start Quadrel again.</source>
            <translation>[Qûåđŕéļ đöéš ñöţ šţåŕţ ƀéçåûšé %1, wĥéŕé îţ ķéépš îţš šöçķéţ, îš å fîļé ŕåţĥéŕ ţĥåñ å föļđéŕ; ŕémövé îţ åñđ šţåŕţ Qûåđŕéļ åĝåîñ. ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ çöñšéçţéţûŕ ŀöŕéɱ îþšû]</translation>
        </message>
        <message>
            <source>Quadrel does not start because other users can enter the folder %1, where it keeps its socket; remove the folder, or make it private with “chmod 700”, and start Quadrel again.</source>
            <translation>[Qûåđŕéļ đöéš ñöţ šţåŕţ ƀéçåûšé öţĥéŕ ûšéŕš çåñ éñţéŕ ţĥé föļđéŕ %1, wĥéŕé îţ ķéépš îţš šöçķéţ; ŕémövé ţĥé föļđéŕ, öŕ måķé îţ pŕîvåţé wîţĥ “çĥmöđ 700”, åñđ šţåŕţ Qûåđŕéļ åĝåîñ. ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ çöñšéçţéţûŕ ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ ç]</translation>
        </message>
    </context>
    <context>
        <name>quadrel::LaunchAtLoginController</name>
        <message>
            <source>Checking…</source>
            <translation>[Çĥéçķîñĝ… ŀ]</translation>
        </message>
        <message>
            <source>Off</source>
            <translation>[Öff ŀ]</translation>
        </message>
        <message>
            <source>On</source>
            <translation>[Öñ ŀ]</translation>
        </message>
        <message>
            <source>Unavailable</source>
            <translation>[Ûñåvåîļåƀļé ŀö]</translation>
        </message>
        <message>
            <source>Unknown</source>
            <translation>[Ûñķñöwñ ŀ]</translation>
        </message>
    </context>
    <context>
        <name>quadrel::PickerPanel</name>
        <message>
            <source>1 window</source>
            <translation>[1 wîñđöw ŀ]</translation>
        </message>
        <message>
            <source>%1 windows</source>
            <translation>[%1 wîñđöwš ŀ]</translation>
        </message>
    </context>
    <context>
        <name>quadrel::SettingsView</name>
        <message>
            <source>Quadrel Settings</source>
            <translation>[Qûåđŕéļ Šéţţîñĝš ŀöŕé]</translation>
        </message>
        <message>
            <source>General</source>
            <translation>[Ĝéñéŕåļ ŀ]</translation>
        </message>
        <message>
            <source>Shortcuts</source>
            <translation>[Šĥöŕţçûţš ŀ]</translation>
        </message>
    </context>
    <context>
        <name>quadrel::SettingsWindow</name>
        <message>
            <source>Settings</source>
            <translation>[Šéţţîñĝš ŀ]</translation>
        </message>
    </context>
    <context>
        <name>quadrel::SingleInstance</name>
        <message>
            <source>Quadrel does not start because another start of it kept the lock %1 too long.</source>
            <translation>[Qûåđŕéļ đöéš ñöţ šţåŕţ ƀéçåûšé åñöţĥéŕ šţåŕţ öf îţ ķépţ ţĥé ļöçķ %1 ţöö ļöñĝ. ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ ç]</translation>
        </message>
        <message>
            <source>Quadrel does not start because it could not listen on %1 (%2).</source>
            <translation>[Qûåđŕéļ đöéš ñöţ šţåŕţ ƀéçåûšé îţ çöûļđ ñöţ ļîšţéñ öñ %1 (%2). ŀöŕéɱ îþšûɱ đöļöŕ šîţ ]</translation>
        </message>
    </context>
    <context>
        <name>quadrel::SplitPickerView</name>
        <message>
            <source>Windows</source>
            <translation>[Wîñđöwš ŀ]</translation>
        </message>
        <message>
            <source>No Resizable Windows</source>
            <translation>[Ñö Ŕéšîžåƀļé Wîñđöwš ŀöŕéɱ]</translation>
        </message>
        <message>
            <source>Open an application window, then refresh.</source>
            <translation>[Öpéñ åñ åppļîçåţîöñ wîñđöw, ţĥéñ ŕéfŕéšĥ. ŀöŕéɱ îþšûɱ đö]</translation>
        </message>
        <message>
            <source>Saved</source>
            <translation>[Šåvéđ ŀ]</translation>
        </message>
        <message>
            <source>%1 of %2</source>
            <translation>[%1 öf %2 ŀ]</translation>
        </message>
    </context>
    <context>
        <name>quadrel::WindowClient</name>
        <message>
            <source>%1: back in the tiling layout, but not in its old place</source>
            <translation>[%1: ƀåçķ îñ ţĥé ţîļîñĝ ļåýöûţ, ƀûţ ñöţ îñ îţš öļđ pļåçé ŀöŕéɱ îþšûɱ đöļöŕ š]</translation>
        </message>
    </context>
    <context>
        <name>quadrel::WindowFailureSentences</name>
        <message>
            <source>given keyboard focus</source>
            <translation>[ĝîvéñ ķéýƀöåŕđ föçûš ŀöŕéɱ]</translation>
        </message>
        <message>
            <source>brought forward</source>
            <translation>[ƀŕöûĝĥţ föŕwåŕđ ŀöŕ]</translation>
        </message>
        <message>
            <source>the application does not support having its window %1</source>
            <translation>[ţĥé åppļîçåţîöñ đöéš ñöţ šûppöŕţ ĥåvîñĝ îţš wîñđöw %1 ŀöŕéɱ îþšûɱ đöļöŕ š]</translation>
        </message>
        <message>
            <source>the window could not be %1</source>
            <translation>[ţĥé wîñđöw çöûļđ ñöţ ƀé %1 ŀöŕéɱ îþ]</translation>
        </message>
        <message>
            <source>the application did not respond while the window was being %1</source>
            <translation>[ţĥé åppļîçåţîöñ đîđ ñöţ ŕéšpöñđ wĥîļé ţĥé wîñđöw wåš ƀéîñĝ %1 ŀöŕéɱ îþšûɱ đöļöŕ šîţ ]</translation>
        </message>
        <message>
            <source>the window closed before it could be %1</source>
            <translation>[ţĥé wîñđöw çļöšéđ ƀéföŕé îţ çöûļđ ƀé %1 ŀöŕéɱ îþšûɱ đ]</translation>
        </message>
        <message>
            <source>the window could not be %1 (window control is unavailable)</source>
            <translation>[ţĥé wîñđöw çöûļđ ñöţ ƀé %1 (wîñđöw çöñţŕöļ îš ûñåvåîļåƀļé) ŀöŕéɱ îþšûɱ đöļöŕ šîţ]</translation>
        </message>
        <message>
            <source>window control is unavailable</source>
            <translation>[wîñđöw çöñţŕöļ îš ûñåvåîļåƀļé ŀöŕéɱ îþš]</translation>
        </message>
        <message>
            <source>the application does not implement window resizing</source>
            <translation>[ţĥé åppļîçåţîöñ đöéš ñöţ împļéméñţ wîñđöw ŕéšîžîñĝ ŀöŕéɱ îþšûɱ đöļöŕ]</translation>
        </message>
        <message>
            <source>the window does not support resizing</source>
            <translation>[ţĥé wîñđöw đöéš ñöţ šûppöŕţ ŕéšîžîñĝ ŀöŕéɱ îþšûɱ ]</translation>
        </message>
        <message>
            <source>the application did not respond</source>
            <translation>[ţĥé åppļîçåţîöñ đîđ ñöţ ŕéšpöñđ ŀöŕéɱ îþšû]</translation>
        </message>
        <message>
            <source>the window is no longer available</source>
            <translation>[ţĥé wîñđöw îš ñö ļöñĝéŕ åvåîļåƀļé ŀöŕéɱ îþšûɱ]</translation>
        </message>
    </context>
    <context>
        <name>quadrel::WindowFrameSetter</name>
        <message>
            <source>the application did not report its final window size</source>
            <translation>[ţĥé åppļîçåţîöñ đîđ ñöţ ŕépöŕţ îţš fîñåļ wîñđöw šîžé ŀöŕéɱ îþšûɱ đöļöŕ ]</translation>
        </message>
        <message>
            <source>the window remained at %1; requested %2</source>
            <translation>[ţĥé wîñđöw ŕémåîñéđ åţ %1; ŕéqûéšţéđ %2 ŀöŕéɱ îþšûɱ đ]</translation>
        </message>
    </context>
    <context>
        <name>quadrel::ui::AboutDialog</name>
        <message>
            <source>About Quadrel</source>
            <translation>[Åƀöûţ Qûåđŕéļ ŀöŕ]</translation>
        </message>
        <message>
            <source>Version %1</source>
            <translation>[Véŕšîöñ %1 ŀ]</translation>
        </message>
        <message>
            <source>Tiles the windows you choose.</source>
            <translation>[Ţîļéš ţĥé wîñđöwš ýöû çĥööšé. ŀöŕéɱ îþš]</translation>
        </message>
    </context>
    <context>
        <name>quadrel::ui::GeneralSettingsPage</name>
        <message>
            <source>None</source>
            <translation>[Ñöñé ŀ]</translation>
        </message>
        <message>
            <source>%1 px</source>
            <extracomment>A window gap in whole pixels.</extracomment>
            <translation>[%1 px ŀ]</translation>
        </message>
        <message>
            <source>Window gap</source>
            <translation>[Wîñđöw ĝåp ŀ]</translation>
        </message>
        <message>
            <source>Arrangement</source>
            <translation>[Åŕŕåñĝéméñţ ŀö]</translation>
        </message>
        <message>
            <source>Default layout</source>
            <translation>[Đéfåûļţ ļåýöûţ ŀöŕ]</translation>
        </message>
        <message>
            <source>Default ratio</source>
            <translation>[Đéfåûļţ ŕåţîö ŀöŕ]</translation>
        </message>
        <message>
            <source>Fill screen edge to edge</source>
            <translation>[Fîļļ šçŕééñ éđĝé ţö éđĝé ŀöŕéɱ î]</translation>
        </message>
        <message>
            <source>Removes space between windows and the usable screen edges.</source>
            <translation>[Ŕémövéš špåçé ƀéţwééñ wîñđöwš åñđ ţĥé ûšåƀļé šçŕééñ éđĝéš. ŀöŕéɱ îþšûɱ đöļöŕ šîţ]</translation>
        </message>
        <message>
            <source>Bring split windows forward</source>
            <translation>[Ɓŕîñĝ špļîţ wîñđöwš föŕwåŕđ ŀöŕéɱ îþ]</translation>
        </message>
        <message>
            <source>Raises the selected windows after every split. The first selected window receives keyboard focus.</source>
            <translation>[Ŕåîšéš ţĥé šéļéçţéđ wîñđöwš åfţéŕ évéŕý špļîţ. Ţĥé fîŕšţ šéļéçţéđ wîñđöw ŕéçéîvéš ķéýƀöåŕđ föçûš. ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ çöñšéçţéţ]</translation>
        </message>
        <message>
            <source>Full Screen button for a single window</source>
            <translation>[Fûļļ Šçŕééñ ƀûţţöñ föŕ å šîñĝļé wîñđöw ŀöŕéɱ îþšûɱ đ]</translation>
        </message>
        <message>
            <source>When exactly one window is selected, the Split button becomes Full Screen and fills the screen with that window.</source>
            <translation>[Wĥéñ éxåçţļý öñé wîñđöw îš šéļéçţéđ, ţĥé Špļîţ ƀûţţöñ ƀéçöméš Fûļļ Šçŕééñ åñđ fîļļš ţĥé šçŕééñ wîţĥ ţĥåţ wîñđöw. ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ çöñšéçţéţûŕ ŀöŕ]</translation>
        </message>
        <message>
            <source>Focus</source>
            <translation>[Föçûš ŀ]</translation>
        </message>
        <message>
            <source>Hide other apps after splitting</source>
            <translation>[Ĥîđé öţĥéŕ åppš åfţéŕ špļîţţîñĝ ŀöŕéɱ îþšû]</translation>
        </message>
        <message>
            <source>Keeps the selected applications visible and hides other visible apps. Apps stay running; Undo restores only the apps hidden by Quadrel. This applies across all workspaces.</source>
            <translation>[Ķéépš ţĥé šéļéçţéđ åppļîçåţîöñš vîšîƀļé åñđ ĥîđéš öţĥéŕ vîšîƀļé åppš. Åppš šţåý ŕûññîñĝ; Ûñđö ŕéšţöŕéš öñļý ţĥé åppš ĥîđđéñ ƀý Qûåđŕéļ. Ţĥîš åppļîéš åçŕöšš åļļ wöŕķšpåçéš. ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ çöñšéçţéţûŕ ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ ]</translation>
        </message>
        <message>
            <source>Suggestions</source>
            <translation>[Šûĝĝéšţîöñš ŀö]</translation>
        </message>
        <message>
            <source>Suggest frequent splits</source>
            <translation>[Šûĝĝéšţ fŕéqûéñţ špļîţš ŀöŕéɱ î]</translation>
        </message>
        <message>
            <source>Learns only from successful Quadrel actions. Application combinations stay on this computer; window titles are never saved.</source>
            <translation>[Ļéåŕñš öñļý fŕöm šûççéššfûļ Qûåđŕéļ åçţîöñš. Åppļîçåţîöñ çömƀîñåţîöñš šţåý öñ ţĥîš çömpûţéŕ; wîñđöw ţîţļéš åŕé ñévéŕ šåvéđ. ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ çöñšéçţéţûŕ ŀöŕéɱ îþ]</translation>
        </message>
        <message>
            <source>Reset Learned Suggestions…</source>
            <translation>[Ŕéšéţ Ļéåŕñéđ Šûĝĝéšţîöñš… ŀöŕéɱ îþ]</translation>
        </message>
        <message>
            <source>Startup</source>
            <translation>[Šţåŕţûp ŀ]</translation>
        </message>
        <message>
            <source>Launch Quadrel at login</source>
            <translation>[Ļåûñçĥ Qûåđŕéļ åţ ļöĝîñ ŀöŕéɱ î]</translation>
        </message>
        <message>
            <source>Status</source>
            <translation>[Šţåţûš ŀ]</translation>
        </message>
        <message>
            <source>Window Control</source>
            <translation>[Wîñđöw Çöñţŕöļ ŀöŕ]</translation>
        </message>
        <message>
            <source>Window control</source>
            <translation>[Wîñđöw çöñţŕöļ ŀöŕ]</translation>
        </message>
        <message>
            <source>Open Help</source>
            <translation>[Öpéñ Ĥéļp ŀ]</translation>
        </message>
        <message>
            <source>Refresh</source>
            <translation>[Ŕéfŕéšĥ ŀ]</translation>
        </message>
        <message>
            <source>Allowed</source>
            <translation>[Åļļöwéđ ŀ]</translation>
        </message>
        <message>
            <source>Not allowed</source>
            <translation>[Ñöţ åļļöwéđ ŀö]</translation>
        </message>
        <message>
            <source>Reset learned suggestions?</source>
            <translation>[Ŕéšéţ ļéåŕñéđ šûĝĝéšţîöñš? ŀöŕéɱ îþ]</translation>
        </message>
        <message>
            <source>Quadrel will forget frequently used combinations. Saved splits are not removed.</source>
            <translation>[Qûåđŕéļ wîļļ föŕĝéţ fŕéqûéñţļý ûšéđ çömƀîñåţîöñš. Šåvéđ špļîţš åŕé ñöţ ŕémövéđ. ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ çö]</translation>
        </message>
        <message>
            <source>Reset Learned Suggestions</source>
            <translation>[Ŕéšéţ Ļéåŕñéđ Šûĝĝéšţîöñš ŀöŕéɱ î]</translation>
        </message>
    </context>
    <context>
        <name>quadrel::ui::LayoutLabels</name>
        <message>
            <source>Side by side</source>
            <translation>[Šîđé ƀý šîđé ŀö]</translation>
        </message>
        <message>
            <source>Top and bottom</source>
            <translation>[Ţöp åñđ ƀöţţöm ŀöŕ]</translation>
        </message>
        <message>
            <source>Three equal columns</source>
            <translation>[Ţĥŕéé éqûåļ çöļûmñš ŀöŕéɱ]</translation>
        </message>
        <message>
            <source>One large, two stacked</source>
            <translation>[Öñé ļåŕĝé, ţwö šţåçķéđ ŀöŕéɱ ]</translation>
        </message>
        <message>
            <source>Columns</source>
            <translation>[Çöļûmñš ŀ]</translation>
        </message>
        <message>
            <source>Rows</source>
            <translation>[Ŕöwš ŀ]</translation>
        </message>
        <message>
            <source>Three</source>
            <translation>[Ţĥŕéé ŀ]</translation>
        </message>
        <message>
            <source>Focus</source>
            <translation>[Föçûš ŀ]</translation>
        </message>
        <message>
            <source>Equal thirds</source>
            <translation>[Éqûåļ ţĥîŕđš ŀö]</translation>
        </message>
    </context>
    <context>
        <name>quadrel::ui::PermissionView</name>
        <message>
            <source>Check Again</source>
            <translation>[Çĥéçķ Åĝåîñ ŀö]</translation>
        </message>
        <message>
            <source>Open Help</source>
            <translation>[Öpéñ Ĥéļp ŀ]</translation>
        </message>
        <message>
            <source>No Window Manager Is Running</source>
            <translation>[Ñö Wîñđöw Måñåĝéŕ Îš Ŕûññîñĝ ŀöŕéɱ îþš]</translation>
        </message>
        <message>
            <source>%1 needs a window manager that lets it move and resize only the windows you choose. Start one, then check again. Window information stays on this computer.</source>
            <translation>[%1 ñééđš å wîñđöw måñåĝéŕ ţĥåţ ļéţš îţ mövé åñđ ŕéšîžé öñļý ţĥé wîñđöwš ýöû çĥööšé. Šţåŕţ öñé, ţĥéñ çĥéçķ åĝåîñ. Wîñđöw îñföŕmåţîöñ šţåýš öñ ţĥîš çömpûţéŕ. ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ çöñšéçţéţûŕ ŀöŕéɱ îþšûɱ đöļöŕ šî]</translation>
        </message>
        <message>
            <source>Window Control Is Unavailable</source>
            <translation>[Wîñđöw Çöñţŕöļ Îš Ûñåvåîļåƀļé ŀöŕéɱ îþš]</translation>
        </message>
    </context>
    <context>
        <name>quadrel::ui::PickerFooter</name>
        <message>
            <source>Undo</source>
            <translation>[Ûñđö ŀ]</translation>
        </message>
        <message>
            <source>Save</source>
            <translation>[Šåvé ŀ]</translation>
        </message>
        <message>
            <source>Equal thirds</source>
            <translation>[Éqûåļ ţĥîŕđš ŀö]</translation>
        </message>
        <message>
            <source>Split</source>
            <translation>[Špļîţ ŀ]</translation>
        </message>
        <message>
            <source>Ratio</source>
            <translation>[Ŕåţîö ŀ]</translation>
        </message>
        <message>
            <source>Full Screen</source>
            <translation>[Fûļļ Šçŕééñ ŀö]</translation>
        </message>
    </context>
    <context>
        <name>quadrel::ui::PickerHeader</name>
        <message>
            <source>Refresh windows</source>
            <translation>[Ŕéfŕéšĥ wîñđöwš ŀöŕ]</translation>
        </message>
        <message>
            <source>Settings</source>
            <translation>[Šéţţîñĝš ŀ]</translation>
        </message>
        <message>
            <source>More</source>
            <translation>[Möŕé ŀ]</translation>
        </message>
        <message>
            <source>Split Windows</source>
            <translation>[Špļîţ Wîñđöwš ŀöŕ]</translation>
        </message>
        <message>
            <source>Choose %1 windows</source>
            <translation>[Çĥööšé %1 wîñđöwš ŀöŕé]</translation>
        </message>
    </context>
    <context>
        <name>quadrel::ui::RecipeRow</name>
        <message>
            <source>Apply</source>
            <translation>[Åppļý ŀ]</translation>
        </message>
        <message>
            <source>Apply %1</source>
            <translation>[Åppļý %1 ŀ]</translation>
        </message>
        <message>
            <source>More for %1</source>
            <translation>[Möŕé föŕ %1 ŀö]</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>[Đéļéţé ŀ]</translation>
        </message>
    </context>
    <context>
        <name>quadrel::ui::SaveRecipeView</name>
        <message>
            <source>Save</source>
            <translation>[Šåvé ŀ]</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>[Çåñçéļ ŀ]</translation>
        </message>
        <message>
            <source>Save Split</source>
            <translation>[Šåvé Špļîţ ŀ]</translation>
        </message>
        <message>
            <source>Use this layout again when the same applications are running.</source>
            <translation>[Ûšé ţĥîš ļåýöûţ åĝåîñ wĥéñ ţĥé šåmé åppļîçåţîöñš åŕé ŕûññîñĝ. ŀöŕéɱ îþšûɱ đöļöŕ šîţ ]</translation>
        </message>
        <message>
            <source>Name</source>
            <translation>[Ñåmé ŀ]</translation>
        </message>
        <message>
            <source>Name, for example Work Pair</source>
            <translation>[Ñåmé, föŕ éxåmpļé Wöŕķ Påîŕ ŀöŕéɱ îþ]</translation>
        </message>
    </context>
    <context>
        <name>quadrel::ui::ShortcutRecorderRow</name>
        <message>
            <source>Another program already uses this shortcut.</source>
            <translation>[Åñöţĥéŕ pŕöĝŕåm åļŕéåđý ûšéš ţĥîš šĥöŕţçûţ. ŀöŕéɱ îþšûɱ đöļ]</translation>
        </message>
        <message>
            <source>Use one key together with modifiers, such as Ctrl+Alt+S.</source>
            <translation>[Ûšé öñé ķéý ţöĝéţĥéŕ wîţĥ möđîfîéŕš, šûçĥ åš Çţŕļ+Åļţ+Š. ŀöŕéɱ îþšûɱ đöļöŕ šî]</translation>
        </message>
        <message>
            <source>Use Ctrl, Alt, Shift or Super with this key.</source>
            <translation>[Ûšé Çţŕļ, Åļţ, Šĥîfţ öŕ Šûpéŕ wîţĥ ţĥîš ķéý. ŀöŕéɱ îþšûɱ đöļ]</translation>
        </message>
        <message>
            <source>Global shortcuts are unavailable on this desktop.</source>
            <translation>[Ĝļöƀåļ šĥöŕţçûţš åŕé ûñåvåîļåƀļé öñ ţĥîš đéšķţöp. ŀöŕéɱ îþšûɱ đöļöŕ]</translation>
        </message>
        <message>
            <source>Clear</source>
            <translation>[Çļéåŕ ŀ]</translation>
        </message>
        <message>
            <source>This shortcut is not in use. %1</source>
            <translation>[Ţĥîš šĥöŕţçûţ îš ñöţ îñ ûšé. %1 ŀöŕéɱ îþšû]</translation>
        </message>
        <message>
            <source>The desktop stopped Quadrel's shortcuts; Quadrel asks for them again.</source>
            <translation>[Ţĥé đéšķţöp šţöppéđ Qûåđŕéļ'š šĥöŕţçûţš; Qûåđŕéļ åšķš föŕ ţĥém åĝåîñ. ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱé]</translation>
        </message>
    </context>
    <context>
        <name>quadrel::ui::ShortcutsSettingsPage</name>
        <message>
            <source>Open picker</source>
            <translation>[Öpéñ pîçķéŕ ŀö]</translation>
        </message>
        <message>
            <source>Quick split</source>
            <translation>[Qûîçķ špļîţ ŀö]</translation>
        </message>
        <message>
            <source>Repeat last split</source>
            <translation>[Ŕépéåţ ļåšţ špļîţ ŀöŕé]</translation>
        </message>
        <message>
            <source>Global Shortcuts</source>
            <translation>[Ĝļöƀåļ Šĥöŕţçûţš ŀöŕé]</translation>
        </message>
        <message>
            <source>Shortcuts are intentionally unset until you choose them, so Quadrel never takes over an existing system shortcut.</source>
            <translation>[Šĥöŕţçûţš åŕé îñţéñţîöñåļļý ûñšéţ ûñţîļ ýöû çĥööšé ţĥém, šö Qûåđŕéļ ñévéŕ ţåķéš övéŕ åñ éxîšţîñĝ šýšţém šĥöŕţçûţ. ŀöŕéɱ îþšûɱ đöļöŕ šîţ åɱéţ çöñšéçţéţûŕ ŀöŕé]</translation>
        </message>
    </context>
    <context>
        <name>quadrel::ui::SuggestedSplitCard</name>
        <message>
            <source>Saved “%1”</source>
            <translation>[Šåvéđ “%1” ŀ]</translation>
        </message>
        <message>
            <source>Frequently used</source>
            <translation>[Fŕéqûéñţļý ûšéđ ŀöŕ]</translation>
        </message>
        <message>
            <source>Split</source>
            <translation>[Špļîţ ŀ]</translation>
        </message>
        <message>
            <source>Suggested Split</source>
            <translation>[Šûĝĝéšţéđ Špļîţ ŀöŕ]</translation>
        </message>
        <message>
            <source>Suggestion options</source>
            <translation>[Šûĝĝéšţîöñ öpţîöñš ŀöŕéɱ]</translation>
        </message>
        <message>
            <source>Don't Suggest This</source>
            <translation>[Đöñ'ţ Šûĝĝéšţ Ţĥîš ŀöŕéɱ]</translation>
        </message>
        <message>
            <source>Split %1</source>
            <translation>[Špļîţ %1 ŀ]</translation>
        </message>
    </context>
    <context>
        <name>quadrel::ui::WindowRow</name>
        <message>
            <source>Slot %1</source>
            <translation>[Šļöţ %1 ŀ]</translation>
        </message>
        <message>
            <source>Not selected</source>
            <translation>[Ñöţ šéļéçţéđ ŀö]</translation>
        </message>
    </context>
</TS>
