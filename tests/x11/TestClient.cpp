// A small X client for the integration tests: opens the windows described on
// its command line and keeps them until it is killed.
//
//   quadrel_test_client --window class=Editor,title=Notes,size=400x300 [--window …]
//
// Window keys: class (WM_CLASS class; the instance is its lower-case form),
// title, size=WxH, pos=X,Y, type=normal|dialog|utility|dock|none,
// transient=<index of an earlier window>, min=WxH, max=WxH, inc=WxH, base=WxH,
// gravity=N, gtk-extents=L,R,T,B, strut=L,R,T,B, pid=N (0: none),
// skip-taskbar, no-input (takes no keyboard focus), huge-title (16 MB of WM_NAME and _NET_WM_NAME),
// lying-icon (claims 65535 × 65535 pixels but holds a few),
// icon=N (an honest N × N icon), icons=A/B/… (A × A, B × B, … icons, each
// filled with 0xff000000 + its edge), big-icon-first (1024 × 1024, then 48 × 48), close-on-move
// (destroys itself once the window manager changes its size), grow=N (asks to be
// N px taller whenever the window manager gives it a size it did not ask for),
// grow-after=MS (asks for that growth MS milliseconds after the size came, as
// a busy application would), slow=MS (the client gets its turn MS milliseconds
// after events arrive, as on a loaded machine), no-ping (does not answer
// _NET_WM_PING, which every other window does).
#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct WindowSpec {
    std::map<std::string, std::string> values;
    bool has(const std::string& key) const { return values.count(key) != 0; }
    std::string get(const std::string& key, const std::string& fallback = {}) const {
        auto it = values.find(key);
        return it == values.end() ? fallback : it->second;
    }
};

std::vector<long> numbers(const std::string& text) {
    std::vector<long> result;
    std::string part;
    for (char c : text + ",") {
        if (c == ',' || c == 'x') {
            if (!part.empty())
                result.push_back(std::strtol(part.c_str(), nullptr, 10));
            part.clear();
        } else {
            part += c;
        }
    }
    return result;
}

WindowSpec parse(const std::string& text) {
    WindowSpec spec;
    // Values may hold commas (pos=1,2): a new key starts after a comma followed by key=.
    std::string key, value;
    bool inValue = false;
    auto flush = [&] {
        if (!key.empty())
            spec.values[key] = value;
        key.clear();
        value.clear();
        inValue = false;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ',') {
            // Does a key (letters and dashes) followed by '=' or ',' or the end come next?
            size_t j = i + 1;
            while (j < text.size() && (std::isalpha(text[j]) || text[j] == '-'))
                ++j;
            if (j > i + 1 && (j == text.size() || text[j] == '=' || text[j] == ',')) {
                flush();
                continue;
            }
        }
        if (!inValue && c == '=') {
            inValue = true;
            continue;
        }
        (inValue ? value : key) += c;
    }
    flush();
    return spec;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    xcb_atom_t result = reply ? reply->atom : 0;
    std::free(reply);
    return result;
}

void setCardinals(xcb_connection_t* c, xcb_window_t w, const char* name, xcb_atom_t type,
                  const std::vector<uint32_t>& values) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, name), type, 32, values.size(),
                        values.data());
}

} // namespace

int main(int argc, char** argv) {
    std::vector<WindowSpec> specs;
    for (int i = 1; i + 1 < argc; i += 2)
        if (std::strcmp(argv[i], "--window") == 0)
            specs.push_back(parse(argv[i + 1]));
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    std::vector<xcb_window_t> windows;
    const xcb_atom_t pingAtom = atom(c, "_NET_WM_PING");
    int slowness = 0;
    std::vector<bool> closeOnMove;
    std::vector<int> growth;
    std::vector<int> growthDelay;
    std::vector<std::pair<int, int>> sizes;
    for (const WindowSpec& spec : specs) {
        const auto size = numbers(spec.get("size", "400x300"));
        const auto pos = numbers(spec.get("pos", "50,50"));
        const xcb_window_t w = xcb_generate_id(c);
        const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, int16_t(pos[0]),
                          int16_t(pos[1]), uint16_t(size[0]), uint16_t(size[1]), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        const std::string className = spec.get("class", "Quadrel-test");
        std::string instance = className;
        for (char& ch : instance)
            ch = char(std::tolower(ch));
        std::string wmClass = instance + '\0' + className + '\0';
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            wmClass.size(), wmClass.data());
        std::string title = spec.get("title", "Test window");
        if (spec.has("huge-title"))
            title = std::string(16000000, 'A'); // as much as one request carries
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            title.size(), title.data());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_NAME"), utf8, 8,
                            title.size(), title.data());
        const long pid =
            spec.has("pid") ? std::strtol(spec.get("pid").c_str(), nullptr, 10) : long(getpid());
        if (pid > 0)
            setCardinals(c, w, "_NET_WM_PID", XCB_ATOM_CARDINAL, {uint32_t(pid)});
        const std::string type = spec.get("type", "normal");
        if (type != "none") {
            const std::string typeName = "_NET_WM_WINDOW_TYPE_" + [&] {
                std::string upper = type;
                for (char& ch : upper)
                    ch = char(std::toupper(ch));
                return upper;
            }();
            setCardinals(c, w, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, {atom(c, typeName.c_str())});
        }
        if (spec.has("transient")) {
            const xcb_window_t parent = windows.at(std::stoul(spec.get("transient")));
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_TRANSIENT_FOR,
                                XCB_ATOM_WINDOW, 32, 1, &parent);
        }
        // WM_NORMAL_HINTS: flags, x, y, w, h, min, max, inc, aspect, base, gravity.
        std::vector<uint32_t> hints(18, 0);
        hints[0] = 1 | 4 | 8; // USPosition, PPosition, PSize
        hints[1] = uint32_t(pos[0]);
        hints[2] = uint32_t(pos[1]);
        hints[3] = uint32_t(size[0]);
        hints[4] = uint32_t(size[1]);
        auto pair = [&](const char* key, uint32_t flag, int index) {
            if (!spec.has(key))
                return;
            const auto v = numbers(spec.get(key));
            hints[0] |= flag;
            hints[index] = uint32_t(v[0]);
            hints[index + 1] = uint32_t(v[1]);
        };
        if (spec.has("fixed")) {
            hints[0] |= 16 | 32;
            hints[5] = hints[7] = uint32_t(size[0]);
            hints[6] = hints[8] = uint32_t(size[1]);
        }
        pair("min", 16, 5);
        pair("max", 32, 7);
        pair("inc", 64, 9);
        pair("base", 256, 15);
        if (spec.has("gravity")) {
            hints[0] |= 512;
            hints[17] = uint32_t(std::stoul(spec.get("gravity")));
        }
        setCardinals(c, w, "WM_NORMAL_HINTS", atom(c, "WM_SIZE_HINTS"), hints);
        if (spec.has("gtk-extents")) {
            std::vector<uint32_t> extents;
            for (long v : numbers(spec.get("gtk-extents")))
                extents.push_back(uint32_t(v));
            setCardinals(c, w, "_GTK_FRAME_EXTENTS", XCB_ATOM_CARDINAL, extents);
        }
        if (spec.has("strut")) {
            const auto s = numbers(spec.get("strut"));
            const uint32_t sw = screen->width_in_pixels, sh = screen->height_in_pixels;
            setCardinals(c, w, "_NET_WM_STRUT_PARTIAL", XCB_ATOM_CARDINAL,
                         {uint32_t(s[0]), uint32_t(s[1]), uint32_t(s[2]), uint32_t(s[3]), 0, sh - 1,
                          0, sh - 1, 0, sw - 1, 0, sw - 1});
            // As real panels do: the older property too, for window managers
            // that read only that one.
            setCardinals(c, w, "_NET_WM_STRUT", XCB_ATOM_CARDINAL,
                         {uint32_t(s[0]), uint32_t(s[1]), uint32_t(s[2]), uint32_t(s[3])});
        }
        if (!spec.has("no-ping"))
            setCardinals(c, w, "WM_PROTOCOLS", XCB_ATOM_ATOM, {atom(c, "_NET_WM_PING")});
        if (spec.has("slow"))
            slowness = std::max(slowness, std::atoi(spec.get("slow").c_str()));
        if (spec.has("no-input"))
            // WM_HINTS with InputHint set and input false, as a clock has.
            setCardinals(c, w, "WM_HINTS", XCB_ATOM_WM_HINTS, {1, 0, 0, 0, 0, 0, 0, 0, 0});
        if (spec.has("skip-taskbar"))
            setCardinals(c, w, "_NET_WM_STATE", XCB_ATOM_ATOM,
                         {atom(c, "_NET_WM_STATE_SKIP_TASKBAR")});
        if (spec.has("lying-icon"))
            setCardinals(c, w, "_NET_WM_ICON", XCB_ATOM_CARDINAL, {65535, 65535, 1, 2, 3, 4});
        if (spec.has("big-icon-first")) {
            // A 1024 × 1024 icon, then a 48 × 48 one.
            std::vector<uint32_t> icon{1024, 1024};
            icon.resize(2 + 1024 * 1024, 0xff112233u);
            icon.push_back(48);
            icon.push_back(48);
            icon.resize(icon.size() + 48 * 48, 0xff445566u);
            setCardinals(c, w, "_NET_WM_ICON", XCB_ATOM_CARDINAL, icon);
        }
        if (spec.has("icons")) {
            std::vector<uint32_t> icon;
            std::istringstream edges(spec.get("icons"));
            for (std::string edge; std::getline(edges, edge, '/');) {
                const uint32_t side = uint32_t(std::stoul(edge));
                icon.push_back(side);
                icon.push_back(side);
                icon.resize(icon.size() + size_t(side) * side, 0xff000000u + side);
            }
            setCardinals(c, w, "_NET_WM_ICON", XCB_ATOM_CARDINAL, icon);
        }
        if (spec.has("icon")) {
            const uint32_t edge = uint32_t(std::stoul(spec.get("icon")));
            std::vector<uint32_t> icon{edge, edge};
            icon.resize(2 + size_t(edge) * edge, 0xff336699u);
            setCardinals(c, w, "_NET_WM_ICON", XCB_ATOM_CARDINAL, icon);
        }
        xcb_map_window(c, w);
        windows.push_back(w);
        closeOnMove.push_back(spec.has("close-on-move"));
        growth.push_back(std::atoi(spec.get("grow", "0").c_str()));
        growthDelay.push_back(std::atoi(spec.get("grow-after", "0").c_str()));
        sizes.emplace_back(int(size[0]), int(size[1]));
    }
    xcb_flush(c);
    std::printf("ready\n");
    std::fflush(stdout);
    using Clock = std::chrono::steady_clock;
    // Growth asked for later: when, and for which window.
    std::vector<std::pair<Clock::time_point, size_t>> pendingGrowth;
    auto grow = [&](size_t i) {
        const uint32_t height = uint32_t(sizes[i].second);
        xcb_configure_window(c, windows[i], XCB_CONFIG_WINDOW_HEIGHT, &height);
        xcb_flush(c);
    };
    for (;;) {
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (!event) {
            if (xcb_connection_has_error(c))
                break;
            int timeout = -1;
            if (!pendingGrowth.empty()) {
                const auto wait = pendingGrowth.front().first - Clock::now();
                timeout = int(std::max<long long>(
                    0, std::chrono::duration_cast<std::chrono::milliseconds>(wait).count()));
            }
            pollfd descriptor{xcb_get_file_descriptor(c), POLLIN, 0};
            poll(&descriptor, 1, timeout);
            // Woken, a client on a loaded machine gets its turn late.
            if (slowness > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(slowness));
            while (!pendingGrowth.empty() && pendingGrowth.front().first <= Clock::now()) {
                grow(pendingGrowth.front().second);
                pendingGrowth.erase(pendingGrowth.begin());
            }
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            // A ping goes back to the root, as EWMH asks.
            auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            if (message->format == 32 && message->data.data32[0] == pingAtom) {
                message->window = screen->root;
                xcb_send_event(c, 0, screen->root,
                               XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                               reinterpret_cast<const char*>(message));
                xcb_flush(c);
            }
        }
        if ((event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY) {
            auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
            for (size_t i = 0; i < windows.size(); ++i) {
                const std::pair<int, int> size(configure->width, configure->height);
                if (windows[i] == configure->window && growth[i] != 0 && size != sizes[i]) {
                    // Ask for a little more height than given, as an application
                    // that rounds its size up would, and take that as its own.
                    sizes[i] = {size.first, size.second + growth[i]};
                    if (growthDelay[i] > 0) {
                        pendingGrowth.emplace_back(
                            Clock::now() + std::chrono::milliseconds(growthDelay[i]), i);
                        std::sort(pendingGrowth.begin(), pendingGrowth.end());
                    } else
                        grow(i);
                }
                if (windows[i] != configure->window || !closeOnMove[i])
                    continue;
                if (std::pair<int, int>(configure->width, configure->height) != sizes[i]) {
                    xcb_destroy_window(c, windows[i]);
                    xcb_flush(c);
                    closeOnMove[i] = false;
                }
            }
        }
        std::free(event);
    }
    return 0;
}
