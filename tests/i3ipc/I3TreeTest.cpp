// Reading the layout tree, outputs and workspaces of sway and i3 from answers
// recorded from sway 1.7 (headless, two outputs) and i3 4.22 (under Xvfb).
#include "platform/i3ipc/I3Tree.h"
#include "platform/i3ipc/I3IpcProtocol.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace quadrel;

namespace {

// Gives an empty array when the file can't be opened. The tree parser refuses empty input, so a
// missing tree recording fails at the test's ASSERT on the layout.
QByteArray recorded(const char* name) {
    QFile file(QStringLiteral(QUADREL_I3IPC_TEST_DATA "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keeps the layout's order, so one comparison checks both which windows were found and how they
// are stacked.
QStringList titles(const I3Layout& layout) {
    QStringList list;
    for (const I3Window& window : layout.windows)
        list << window.title;
    return list;
}

} // namespace

TEST(I3Tree, SwayFramesTakeInTheTitleBarAboveTheRect) {
    const auto layout = parseI3Tree(recorded("sway-tree.json"), I3Flavour::sway);
    ASSERT_TRUE(layout);
    // Floating first (stacked above), then the tiled ones as last focused, then the scratchpad.
    EXPECT_EQ(titles(*layout), (QStringList{"Beta", "Alpha", "Delta", "Gamma"}));
    // The indices here and below rest on the order just checked.
    const I3Window& beta = layout->windows[0];
    // Placed with `resize set width 500 px height 300 px, move absolute position 100 px 150 px`.
    EXPECT_EQ(beta.frame, (Rect{100, 150, 500, 300}));
    EXPECT_TRUE(beta.floating);
    EXPECT_EQ(beta.applicationId, "footB");
    EXPECT_GT(beta.processIdentifier, 0);
    EXPECT_FALSE(beta.xWindow);
    const I3Window& alpha = layout->windows[1];
    EXPECT_EQ(alpha.frame, (Rect{0, 0, 960, 1080}));
    EXPECT_FALSE(alpha.floating);
    EXPECT_TRUE(alpha.focused);
    // The layout's focused id and the window's own flag have to agree.
    EXPECT_EQ(layout->focused, alpha.id);
    EXPECT_TRUE(alpha.onVisibleWorkspace);
    EXPECT_EQ(alpha.workspace, "1");
    const I3Window& gamma = layout->windows[3];
    EXPECT_TRUE(gamma.inScratchpad);
    EXPECT_FALSE(gamma.onVisibleWorkspace);
}

TEST(I3Tree, I3FramesAreTheRectAndTheWindowIsInsideTheFloatingContainer) {
    const auto layout = parseI3Tree(recorded("i3-tree.json"), I3Flavour::i3);
    ASSERT_TRUE(layout);
    EXPECT_EQ(titles(*layout), (QStringList{"Beta", "Alpha", "Gamma"}));
    const I3Window& beta = layout->windows[0];
    // Asked for 500x300 at 100,150; xterm's character cells took 496x299.
    EXPECT_EQ(beta.frame, (Rect{100, 150, 496, 299}));
    EXPECT_TRUE(beta.floating);
    // The id is the window's container, not the floating container around it.
    EXPECT_EQ(beta.id, 94136048301136u);
    EXPECT_EQ(beta.applicationId, "XtB");
    // The reverse of the sway recording: the process is left at 0, while the X window is known.
    EXPECT_EQ(beta.processIdentifier, 0);
    EXPECT_EQ(beta.xWindow, 8388620u);
    EXPECT_EQ(layout->windows[1].frame, (Rect{0, 0, 1920, 1080}));
    EXPECT_TRUE(layout->windows[1].focused);
    EXPECT_TRUE(layout->windows[2].inScratchpad);
}

TEST(I3Tree, FrameRulesDifferOnlyInTheTitleBar) {
    // The title bar is 25 high and ends at y 175, where the rect begins. For sway the frame
    // therefore starts at 150 and is 25 + 275 = 300 high, with the bottom edge still at 450; for
    // i3 the rect is taken as it stands.
    const Rect rect{100, 175, 500, 275};
    const Rect title{100, 150, 500, 25};
    EXPECT_EQ(i3FrameOf(rect, title, I3Flavour::sway), (Rect{100, 150, 500, 300}));
    EXPECT_EQ(i3FrameOf(rect, title, I3Flavour::i3), rect);
    // Without a title bar (border none or pixel) both are the rect.
    EXPECT_EQ(i3FrameOf(rect, {}, I3Flavour::sway), rect);
}

TEST(I3Tree, RefusesWhatIsNotATreeAndBoundsOtherApplicationsStrings) {
    // In turn: no input at all, an array where an object is due, an object whose type isn't root,
    // and a root cut off before its closing brace.
    for (const QByteArray& bad : {QByteArray(), QByteArray("[]"), QByteArray("{\"type\":\"con\"}"),
                                  QByteArray("{\"type\":\"root\"")})
        EXPECT_FALSE(parseI3Tree(bad, I3Flavour::sway)) << bad.constData();

    const QByteArray longTitle(5000, 'x');
    // The shortest path to a window: root, output, workspace, container. Each focus list names the
    // id of the child below it, and the two long strings are spliced in between the raw pieces.
    const QByteArray tree = R"({"type":"root","id":1,"nodes":[{"type":"output","id":2,"focus":[3],
        "nodes":[{"type":"workspace","id":3,"name":"1","focus":[4],"floating_nodes":[],
        "nodes":[{"type":"con","id":4,"pid":77,"app_id":")" +
                            QByteArray(1000, 'a') + R"(","name":")" + longTitle +
                            R"(","rect":{"x":0,"y":0,"width":10,"height":10},
        "nodes":[],"floating_nodes":[]}]}]}]})";
    const auto layout = parseI3Tree(tree, I3Flavour::sway);
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->windows.size(), 1);
    // The title is cut to exactly the limit, not dropped. The process id shows that the overlong
    // strings don't cost the window its other fields.
    EXPECT_EQ(layout->windows[0].title.size(), maximumTitleLength);
    EXPECT_LE(layout->windows[0].applicationId.size(), 256);
    EXPECT_EQ(layout->windows[0].processIdentifier, 77);
}

TEST(I3Outputs, FocusedOutputFirstWithTheUsableAreaOfItsWorkspace) {
    const QList<I3Output> sway =
        parseI3Outputs(recorded("sway-outputs.json"), recorded("sway-workspaces.json"));
    ASSERT_EQ(sway.size(), 2);
    EXPECT_EQ(sway[0].name, "HEADLESS-1");
    EXPECT_TRUE(sway[0].focused);
    EXPECT_EQ(sway[1].frame, (Rect{1920, 0, 1920, 1080}));

    // i3 lists its inactive root output too; a bar takes the bottom of the
    // second output's workspace; focus is on the second output.
    const QByteArray outputs = R"([
        {"name":"xroot-0","active":false,"primary":false,"rect":{"x":0,"y":0,"width":3000,"height":1080}},
        {"name":"A","active":true,"primary":true,"rect":{"x":0,"y":0,"width":1920,"height":1080}},
        {"name":"B","active":true,"primary":false,"rect":{"x":1920,"y":0,"width":1080,"height":1080}}])";
    // Workspace 3 is hidden, comes before the visible one on B and has the full height. Taking the
    // first workspace that names B would give a usable height of 1080 instead of 1050.
    const QByteArray workspaces = R"([
        {"name":"1","visible":true,"focused":false,"output":"A","rect":{"x":0,"y":0,"width":1920,"height":1080}},
        {"name":"3","visible":false,"focused":false,"output":"B","rect":{"x":1920,"y":0,"width":1080,"height":1080}},
        {"name":"2","visible":true,"focused":true,"output":"B","rect":{"x":1920,"y":0,"width":1080,"height":1050}}])";
    const QList<I3Output> i3 = parseI3Outputs(outputs, workspaces);
    // Three outputs went in; the inactive one is left out.
    ASSERT_EQ(i3.size(), 2);
    // Focus decides the order: B leads although it is listed last and A is the primary output.
    EXPECT_EQ(i3[0].name, "B");
    EXPECT_EQ(i3[0].usableArea, (Rect{1920, 0, 1080, 1050}));
    EXPECT_EQ(i3[1].name, "A");
    // The geometries keep the order of the outputs, so index 1 is A. No bar takes room there, so
    // both rects are the same.
    EXPECT_EQ(screenGeometries(i3)[1], (ScreenGeometry{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}}));
}

TEST(I3Version, SwaySaysItsVariant) {
    EXPECT_EQ(parseI3Flavour(R"({"human_readable":"1.7","variant":"sway"})"), I3Flavour::sway);
    // An answer without a variant means i3. The raw string needs its own delimiter, because the
    // version text holds a closing parenthesis followed by a quote, which would end a plain one.
    EXPECT_EQ(parseI3Flavour(R"j({"human_readable":"4.22 (2023-01-02)"})j"), I3Flavour::i3);
}

TEST(I3IpcFrames, CutsAStreamIntoFramesAndDropsACorruptOne) {
    I3IpcFrameReader reader;
    const QByteArray first = encodeI3IpcMessage(I3IpcMessage::getTree, "{}");
    QByteArray event = encodeI3IpcMessage(I3IpcMessage::runCommand, "[1]");
    // The type follows six bytes of magic and four of length, so it fills bytes 10 to 13, lowest
    // byte first on a little-endian machine. Together the two edits make it 0x80000003.
    event[10] = char(0x03);
    event[13] = char(0x80); // bit 31 of the type: an event
    const QByteArray stream = first + event;
    // Byte by byte: a frame comes out only once whole.
    QList<I3IpcFrame> frames;
    for (char byte : stream) {
        reader.append(&byte, 1);
        while (auto frame = reader.next())
            frames.append(*frame);
    }
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[0], (I3IpcFrame{4, "{}"}));
    EXPECT_FALSE(frames[0].isEvent());
    EXPECT_TRUE(frames[1].isEvent());
    EXPECT_EQ(frames[1].type & ~i3IpcEventBit, 3u);

    // A whole header with a length of zero, so only the last letter of the magic is wrong. An
    // empty result alone could also mean an incomplete frame; isCorrupt tells the two apart.
    I3IpcFrameReader wrongMagic;
    wrongMagic.append(QByteArray("i3-ipx") + QByteArray(8, '\0'));
    EXPECT_FALSE(wrongMagic.next());
    EXPECT_TRUE(wrongMagic.isCorrupt());

    // The length is one over the limit and no payload follows. The reader has to refuse on the
    // header alone; waiting for the rest would leave isCorrupt false.
    I3IpcFrameReader huge;
    QByteArray header("i3-ipc");
    const std::uint32_t length = I3IpcFrameReader::maximumPayload + 1, type = 4;
    header.append(reinterpret_cast<const char*>(&length), 4);
    header.append(reinterpret_cast<const char*>(&type), 4);
    huge.append(header);
    EXPECT_FALSE(huge.next());
    EXPECT_TRUE(huge.isCorrupt());
}
