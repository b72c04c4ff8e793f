// Two requests of one protocol need no Wayland client library: the wire
// format is spoken here directly (little-endian words; a message is its
// object, its size and opcode, then its arguments, strings padded to words).
#include "KWinFakeKeyboard.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QtEndian>

#include <optional>

namespace quadrel::test {

namespace {

// Speaks just enough Wayland to type on KWin: the helpers build messages byte by byte, and the
// connection writes them and reads what arrives. The steps run in a fixed order: ask for the
// registry, learn the fake input's name from its events, bind that name to an object, introduce
// the client, then send the keys. Reading happens only inside a round trip, which keeps a
// half-received message until more bytes come.
constexpr quint32 displayObject = 1, registryObject = 2, fakeInputObject = 4;
// Wayland wants a client's new objects numbered without gaps, so the numbers follow the order of
// creation: registry 2, first callback 3, fake input 4, last callback 5.
constexpr quint32 firstCallback = 3, lastCallback = 5;
const QByteArray fakeInputInterface("org_kde_kwin_fake_input");
/// keyboard_key came with version 4 of the protocol.
constexpr quint32 keyboardVersion = 4;

void appendWord(QByteArray& to, quint32 word) {
    const quint32 little = qToLittleEndian(word);
    to.append(reinterpret_cast<const char*>(&little), sizeof little);
}

void appendString(QByteArray& to, const QByteArray& text) {
    // The length counts the closing null but not the padding: the 25 characters of "keys pressed
    // by the tests" go out as length 26 and fill 28 bytes.
    appendWord(to, quint32(text.size() + 1));
    to.append(text).append('\0');
    // Padding goes by the size of the whole buffer, so the buffer must hold whole words before the
    // string is added.
    while (to.size() % 4)
        to.append('\0');
}

QByteArray message(quint32 object, quint16 opcode, const QByteArray& arguments) {
    QByteArray bytes;
    appendWord(bytes, object);
    // The size covers these two header words as well and sits in the upper half: a sync with its
    // one argument has size 12 and opcode 0, giving 0x000c0000.
    appendWord(bytes, quint32(8 + arguments.size()) << 16 | opcode);
    return bytes + arguments;
}

QByteArray words(std::initializer_list<quint32> values) {
    QByteArray bytes;
    for (quint32 value : values)
        appendWord(bytes, value);
    return bytes;
}

quint32 wordAt(const QByteArray& bytes, qsizetype offset) {
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

class Connection {
public:
    explicit Connection(const QString& path) { m_socket.connectToServer(path); }
    bool isConnected() { return m_socket.waitForConnected(5000); }

    void send(const QByteArray& bytes) { m_socket.write(bytes); }

    /// Sends a sync and reads every event until its callback is done: the
    /// fake input's name among the globals, when the registry named it.
    std::optional<quint32> roundTrip(quint32 callback, QString& problem) {
        send(message(displayObject, 0, words({callback})));
        QElapsedTimer clock;
        clock.start();
        std::optional<quint32> fakeInput;
        for (;;) {
            while (m_pending.size() >= 8) {
                const quint32 object = wordAt(m_pending, 0);
                const quint32 header = wordAt(m_pending, 4);
                const qsizetype size = header >> 16;
                // A size of 0 would remove nothing from the buffer below, and the loop would read
                // the same header forever.
                if (size < 8 || size > 4096) {
                    problem = QStringLiteral("KWin sent a message that is not Wayland's");
                    return std::nullopt;
                }
                if (m_pending.size() < size)
                    break;
                const QByteArray body = m_pending.mid(8, size - 8);
                m_pending.remove(0, size);
                const quint16 opcode = header & 0xffff;
                if (object == displayObject && opcode == 0) {
                    problem = QStringLiteral("KWin refused a request of the fake keyboard");
                    return std::nullopt;
                }
                // A registry event carries a global's name, its interface as a string and its
                // version; the string's length at offset 4 includes the closing null, which is
                // chopped before comparing.
                if (object == registryObject && opcode == 0 && body.size() >= 12) {
                    const quint32 length = wordAt(body, 4);
                    if (body.mid(8, length).chopped(1) == fakeInputInterface)
                        fakeInput = wordAt(body, 0);
                }
                if (object == callback && opcode == 0) {
                    m_done = true;
                    return fakeInput;
                }
            }
            // The clock ends a trip in which other events keep arriving; a wait begun just before
            // it expires can still add its own five seconds.
            if (clock.hasExpired(5000) || !m_socket.waitForReadyRead(5000)) {
                problem = QStringLiteral("KWin did not answer the fake keyboard");
                return std::nullopt;
            }
            m_pending += m_socket.readAll();
        }
    }

    bool done() const { return m_done; }

private:
    QLocalSocket m_socket;
    QByteArray m_pending;
    bool m_done = false;
};

} // namespace

QString KWinFakeKeyboard::press(const QString& waylandSocketPath, const QList<quint32>& keys) {
    Connection wayland(waylandSocketPath);
    if (!wayland.isConnected())
        return QStringLiteral("could not connect to KWin's Wayland socket");
    wayland.send(message(displayObject, 1, words({registryObject})));
    QString problem;
    const std::optional<quint32> name = wayland.roundTrip(firstCallback, problem);
    if (!name)
        return problem.isEmpty() ? QStringLiteral("KWin offers no fake input") : problem;
    QByteArray bind = words({*name});
    appendString(bind, fakeInputInterface);
    bind += words({keyboardVersion, fakeInputObject});
    wayland.send(message(registryObject, 0, bind));
    QByteArray why;
    appendString(why, "Quadrel's tests");
    appendString(why, "keys pressed by the tests");
    wayland.send(message(fakeInputObject, 0, why));
    constexpr quint16 keyboardKey = 10;
    for (quint32 key : keys)
        wayland.send(message(fakeInputObject, keyboardKey, words({key, 1})));
    // Ctrl+Alt+J goes down as 29, 56, 36 and up as 36, 56, 29, so the modifiers are still held
    // when the letter is released.
    for (auto key = keys.crbegin(); key != keys.crend(); ++key)
        wayland.send(message(fakeInputObject, keyboardKey, words({*key, 0})));
    wayland.roundTrip(lastCallback, problem);
    return wayland.done() ? QString() : problem;
}

} // namespace quadrel::test
