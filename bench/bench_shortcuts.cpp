// Global shortcuts on a bare virtual X server: what binding a combination
// costs (every lock variant grabbed and checked), and how long a press takes
// from the server's key events to the `released` signal.
#include "TestDesktop.h"

#include "platform/x11/X11GlobalShortcuts.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#define XK_MISCELLANY
#include <X11/keysymdef.h>

#include <cstdlib>
#include <memory>

using namespace quadrel;

namespace {

// Members are built top to bottom and destroyed in reverse, so the shortcuts, which take the
// settings and the display's name, must stay last.
struct Fixture {
    test::TestDesktop desktop{false};
    QTemporaryDir folder;
    QSettings settings{folder.filePath("Quadrel.conf"), QSettings::IniFormat};
    std::unique_ptr<X11GlobalShortcuts> shortcuts =
        std::make_unique<X11GlobalShortcuts>(settings, desktop.display());
};

// Built at the first call, from inside a benchmark and so after main has made the
// QCoreApplication. Both benchmarks share the one instance.
Fixture& fixture() {
    static Fixture instance;
    return instance;
}

// Takes the first keycode of the list that xcb allocates for the keysym, and gives 0, which is no
// valid keycode, when no key carries it.
xcb_keycode_t keycodeOf(xcb_connection_t* connection, xcb_keysym_t keysym) {
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
    const xcb_keycode_t code = codes ? codes[0] : 0;
    std::free(codes);
    xcb_key_symbols_free(symbols);
    return code;
}

/// Binds and waits for the answer, which comes from the thread of the grabs.
void bind(GlobalShortcuts& shortcuts, const QString& identifier, const QString& sequence) {
    bool answered = false;
    // Connected before the call, so that an answer cannot come too early to be seen. Only a
    // pending result is waited for.
    const QMetaObject::Connection answer =
        QObject::connect(&shortcuts, &GlobalShortcuts::bindingAnswered, [&] { answered = true; });
    if (shortcuts.setBinding(identifier, sequence) == GlobalShortcuts::BindingResult::pending)
        while (!answered)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The lambda refers to a local variable, so the connection must not outlive this call.
    QObject::disconnect(answer);
}

void bindAndClear(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        bind(*f.shortcuts, QStringLiteral("openPicker"), QStringLiteral("Ctrl+Alt+F9"));
        // Clears the combination so that the next pass binds it anew; this call is timed too.
        f.shortcuts->setBinding(QStringLiteral("openPicker"), QString());
    }
}
BENCHMARK(bindAndClear)->Unit(benchmark::kMicrosecond);

void pressToReleased(benchmark::State& state) {
    Fixture& f = fixture();
    bind(*f.shortcuts, QStringLiteral("quickSplit"), QStringLiteral("Ctrl+F9"));
    xcb_connection_t* keyboard = xcb_connect(f.desktop.display().constData(), nullptr);
    const xcb_keycode_t control = keycodeOf(keyboard, XK_Control_L);
    const xcb_keycode_t f9 = keycodeOf(keyboard, XK_F9);
    int fired = 0;
    QObject::connect(f.shortcuts.get(), &GlobalShortcuts::released, [&] { ++fired; });
    for (auto _ : state) {
        const int before = fired;
        // Control goes down first and up last, so F9 is pressed while it is held and no key stays
        // down for the next pass.
        for (auto [type, key] : {std::pair{XCB_KEY_PRESS, control},
                                 {XCB_KEY_PRESS, f9},
                                 {XCB_KEY_RELEASE, f9},
                                 {XCB_KEY_RELEASE, control}})
            xcb_test_fake_input(keyboard, uint8_t(type), key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        // xcb keeps requests in a buffer. Without the flush the server might never see the keys,
        // and the loop below would wait forever.
        xcb_flush(keyboard);
        while (fired == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    xcb_disconnect(keyboard);
}
BENCHMARK(pressToReleased)->Unit(benchmark::kMicrosecond);

} // namespace

// The application object comes first because the benchmarks run its event loop.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
