// The script under the names of KWin 6's scripting API, which cannot run
// here: a stand-in workspace in a JavaScript engine of its own, with the
// calls to Quadrel recorded. (KWin 5's names run against the real KWin.)
#include <gtest/gtest.h>

#include <QFile>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

/// KWin 6's workspace as its documentation names it: windowList(),
/// activeWindow, raiseWindow(), windowActivated/Added/Removed, outputs as
/// objects, virtual desktops as objects.
const char* standIn = R"(
function Signal() { this.slots = []; }
Signal.prototype.connect = function (f) { this.slots.push(f); };
Signal.prototype.fire = function () { const a = arguments; this.slots.forEach((f) => f.apply(null, a)); };

var KWin = {FullScreenArea: 7, MaximizeArea: 2};
var desk1 = {id: "d1"}, desk2 = {id: "d2"};
var out0 = {name: "Virtual-0", geometry: {x: 0, y: 0, width: 1280, height: 800}};
var out1 = {name: "Virtual-1", geometry: {x: 1280, y: 0, width: 1024, height: 768}};
var calls = [];
var raised = [];
function callDBus(service, path, iface, method, text, callback) {
    calls.push({service: service, method: method, text: text, callback: callback});
}
function makeWindow(uuid, caption, output, desktops) {
    return {
        internalId: uuid, caption: caption, pid: 4242, desktopFileName: "org.example.App",
        resourceClass: "app", resourceName: "app", managed: true, normalWindow: true,
        frameGeometry: {x: 10, y: 20, width: 300, height: 200}, output: output,
        desktops: desktops, onAllDesktops: false, minimized: false, minimizable: true,
        fullScreen: false, shade: false, skipTaskbar: false, stackingOrder: 1,
        moveable: true, resizeable: true, basicUnit: {width: 1, height: 1},
        minSize: {width: 0, height: 0}, maxSize: {width: 0, height: 0},
        maximizedAsked: null,
        setMaximize: function (v, h) { this.maximizedAsked = [v, h]; },
        frameGeometryChanged: new Signal(), maximizedChanged: new Signal(),
    };
}
var one = makeWindow("{11111111-2222-3333-4444-555555555555}", "One", out0, [desk1]);
var two = makeWindow("{aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee}", "Two", out1, [desk2]);
var workspace = {
    windows: [one, two],
    windowList: function () { return this.windows; },
    activeWindow: one,
    raiseWindow: (w) => raised.push(w.caption),
    windowActivated: new Signal(), windowAdded: new Signal(), windowRemoved: new Signal(),
    screensChanged: new Signal(), virtualScreenGeometryChanged: new Signal(),
    currentDesktopChanged: new Signal(),
    screens: [out0, out1], activeScreen: out1, currentDesktop: desk1, desktops: [desk1, desk2],
    clientArea: function (option, output, desktop) {
        const g = output.geometry;
        return option === KWin.MaximizeArea && desktop === desk1
            ? {x: g.x, y: g.y, width: g.width, height: g.height - 40} : g;
    },
};
)";

class ScriptStandIn : public ::testing::Test {
protected:
    void SetUp() override {
        QFile script(QStringLiteral(QUADREL_KWIN_SCRIPT));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(script.readAll());
        // The placeholder becomes a made-up bus name, which call() then expects as the service of
        // each entry it reads.
        text.replace("@QUADREL_SERVICE@", ":1.42");
        // One program, as KWin runs it: the stand-in's names are its globals.
        const QJSValue result = m_engine.evaluate(QString::fromUtf8(standIn) + text);
        // Evaluating already runs the script's top level, so its first call is recorded before a
        // test body starts.
        ASSERT_FALSE(result.isError()) << result.toString().toStdString();
    }

    // The recorded call's text, parsed as a JSON object. An index past the end fails the service
    // check, and text that is no JSON object comes back empty, so the caller's comparisons fail
    // rather than crash.
    QJsonObject call(int index) {
        const QJSValue calls = m_engine.globalObject().property("calls");
        // The cast picks the array-index overload of property().
        const QJSValue entry = calls.property(quint32(index));
        EXPECT_EQ(entry.property("service").toString(), ":1.42");
        return QJsonDocument::fromJson(entry.property("text").toString().toUtf8()).object();
    }
    int calls() { return m_engine.evaluate("calls.length").toInt(); }

    /// Answers the script's last "next" with `request`; what it answers back.
    QJsonObject ask(const QString& request) {
        // Calls from this index on were made in response to the request; older ones must not be
        // taken for its answer.
        const int before = calls();
        QJSValue last;
        // Searched from the newest back, because earlier "next" entries stay in the list with
        // callbacks that were already answered.
        for (int i = before - 1; i >= 0 && last.isUndefined(); --i) {
            const QJSValue entry = m_engine.globalObject().property("calls").property(quint32(i));
            if (entry.property("method").toString() == "next")
                last = entry.property("callback");
        }
        EXPECT_TRUE(last.isCallable());
        const QJSValue result = last.call({request});
        EXPECT_FALSE(result.isError()) << result.toString().toStdString();
        // Other calls may be recorded beside the reply, so only a "next" counts. Without one the
        // result is an empty object.
        for (int i = calls() - 1; i >= before; --i)
            if (m_engine.globalObject()
                    .property("calls")
                    .property(quint32(i))
                    .property("method")
                    .toString() == "next")
                return call(i);
        return {};
    }

    // GoogleTest builds a new fixture for each test, so windows moved or activated in one test are
    // back in place for the next.
    QJSEngine m_engine;
};

} // namespace

TEST_F(ScriptStandIn, FindsKWin6AndListsWindowsAndOutputsByItsNames) {
    // Loading the script makes exactly one call, and its text carries the greeting with the API
    // version it detected.
    ASSERT_EQ(calls(), 1);
    EXPECT_EQ(call(0).value("hello").toObject().value("api").toInt(), 6);

    const QJsonObject listed = ask(R"({"op":"windows","serial":1})");
    EXPECT_EQ(listed.value("serial").toInt(), 1);
    const QJsonArray windows = listed.value("result").toObject().value("windows").toArray();
    ASSERT_EQ(windows.size(), 2);
    const QJsonObject one = windows[0].toObject();
    // The id is the first 16 hex digits of the window's internalId without braces and dashes:
    // {11111111-2222-3333-...} gives 1111111122223333.
    EXPECT_EQ(one.value("id").toString(), "1111111122223333");
    EXPECT_EQ(one.value("title").toString(), "One");
    EXPECT_TRUE(one.value("current").toBool());
    EXPECT_EQ(one.value("desktop").toInt(), 1);
    EXPECT_TRUE(one.value("active").toBool());
    EXPECT_EQ(one.value("frame").toArray(), (QJsonArray{10, 20, 300, 200}));
    const QJsonObject two = windows[1].toObject();
    EXPECT_FALSE(two.value("current").toBool());
    // Desktops are numbered from 1 and screens from 0: the second window is on desk2 and out1,
    // hence 2 and 1.
    EXPECT_EQ(two.value("desktop").toInt(), 2);
    EXPECT_EQ(two.value("screen").toInt(), 1);
    EXPECT_EQ(listed.value("result").toObject().value("active").toString(), "1111111122223333");

    const QJsonArray outputs =
        ask(R"({"op":"outputs","serial":2})").value("result").toObject().value("outputs").toArray();
    ASSERT_EQ(outputs.size(), 2);
    EXPECT_EQ(outputs[1].toObject().value("name").toString(), "Virtual-1");
    EXPECT_TRUE(outputs[1].toObject().value("active").toBool());
    EXPECT_EQ(outputs[0].toObject().value("usable").toArray(), (QJsonArray{0, 0, 1280, 760}));
    EXPECT_EQ(outputs[0].toObject().value("frame").toArray(), (QJsonArray{0, 0, 1280, 800}));
}

TEST_F(ScriptStandIn, ActivatesRaisesAndPlacesThroughKWin6sCalls) {
    EXPECT_EQ(ask(R"({"op":"activate","id":"aaaaaaaabbbbcccc","serial":1})").value("result"),
              "asked");
    // activeWindow is a plain property here, so the script's assignment can be read back directly
    // and fires no signal.
    EXPECT_EQ(m_engine.evaluate("workspace.activeWindow.caption").toString(), "Two");
    EXPECT_EQ(ask(R"({"op":"raise","ids":["aaaaaaaabbbbcccc","1111111122223333"],"serial":2})")
                  .value("result")
                  .toArray(),
              (QJsonArray{"done", "done"}));
    EXPECT_EQ(m_engine.evaluate("raised.join(',')").toString(), "Two,One");

    // One entry for each outcome, answered by position: a valid frame, an id no window has, a
    // width of 0, and a frame given as a string instead of an array.
    const QJsonObject placed = ask(
        R"({"op":"place","serial":3,"windows":[{"id":"1111111122223333","frame":[8,8,628,784]},)"
        R"({"id":"ffffffffffffffff","frame":[8,8,10,10]},)"
        R"({"id":"aaaaaaaabbbbcccc","frame":[8,8,0,10]},)"
        R"({"id":"aaaaaaaabbbbcccc","frame":"8,8,10,10"}]})");
    // The stand-in takes a frame at once, as KWin does an X client's: "set"
    // (a Wayland client's frame, which waits for the client, is "asked").
    EXPECT_EQ(placed.value("result").toArray(),
              (QJsonArray{"set", "closed", "refused", "refused"}));
    EXPECT_EQ(m_engine.evaluate("JSON.stringify(one.frameGeometry)").toString(),
              R"({"x":8,"y":8,"width":628,"height":784})");
    // It starts as null, so the pair shows that the script called setMaximize to end any
    // maximizing of the window it placed.
    EXPECT_EQ(m_engine.evaluate("JSON.stringify(one.maximizedAsked)").toString(), "[false,false]");
    // Both refused entries named this window; its original width shows that neither was applied.
    EXPECT_EQ(m_engine.evaluate("two.frameGeometry.width").toInt(), 300);
}

TEST_F(ScriptStandIn, TellsOfActivationsClosedWindowsAndFramesOfWindowsBeingPlaced) {
    ask(R"({"op":"place","serial":1,"windows":[{"id":"1111111122223333","frame":[8,8,600,700]}]})");
    // Counted after the placing has been answered, so that only what the signals cause is read
    // below.
    const int before = calls();
    // Both windows report a changed frame, though only the first was placed. The slots run during
    // evaluate, so every notice is recorded, in firing order, by the time it returns.
    m_engine.evaluate("one.frameGeometryChanged.fire(); two.frameGeometryChanged.fire();"
                      "workspace.windowActivated.fire(two); workspace.windowRemoved.fire(one);");
    QStringList told;
    for (int i = before; i < calls(); ++i) {
        const QJsonObject notice = call(i);
        told << notice.value("event").toString() + ' ' + notice.value("id").toString();
    }
    // Only the window being placed tells of its frame.
    EXPECT_EQ(told, (QStringList{"frame 1111111122223333", "activated aaaaaaaabbbbcccc",
                                 "closed 1111111122223333"}));
}

TEST_F(ScriptStandIn, AnswersRequestsItCannotReadWithoutDoingAnything) {
    // Besides broken JSON and JSON of the wrong shape, "__proto__" is a name that plain JavaScript
    // objects inherit, so a bare lookup by op would find something, and an object with length 16
    // would pass for an id if only its length were checked.
    for (const char* request :
         {"not json", "[1,2]", "null", R"({"op":"eval","serial":5})",
          R"({"op":"__proto__","serial":6})", R"({"op":"window","id":{"length":16},"serial":7})"}) {
        const QJsonObject answer = ask(QString::fromUtf8(request));
        // Either kind of answer will do: an error, or a window reported as closed. Since each
        // ask() needs a fresh "next", the loop also shows that the script keeps asking after a bad
        // request.
        EXPECT_TRUE(answer.contains("error") ||
                    answer.value("result").toObject().value("closed") == true)
            << request;
    }
    EXPECT_EQ(m_engine.evaluate("one.frameGeometry.width").toInt(), 300);
}
