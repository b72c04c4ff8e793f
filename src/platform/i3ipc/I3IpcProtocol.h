#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace quadrel {

/// The message types of the i3 IPC protocol that sway and i3 both speak.
enum class I3IpcMessage : std::uint32_t {
    runCommand = 0,
    getWorkspaces = 1,
    subscribe = 2,
    getOutputs = 3,
    getTree = 4,
    getVersion = 7,
};

/// Event replies carry the highest bit in their type.
inline constexpr std::uint32_t i3IpcEventBit = 0x80000000u;
/// The events Quadrel subscribes to (their type without the event bit).
enum class I3IpcEvent : std::uint32_t {
    workspace = 0,
    output = 1,
    window = 3,
    shutdown = 6,
};

/// One framed message: "i3-ipc", a 32-bit length and a 32-bit type in the
/// host's byte order, then the payload.
struct I3IpcFrame {
    std::uint32_t type = 0;
    QByteArray payload;

    bool isEvent() const { return type & i3IpcEventBit; }
    friend bool operator==(const I3IpcFrame&, const I3IpcFrame&) = default;
};

/// The bytes of a request.
QByteArray encodeI3IpcMessage(I3IpcMessage type, const QByteArray& payload = {});

/// Cuts a byte stream into frames. A stream that does not start with the
/// magic, or announces a payload larger than `maximumPayload`, is corrupt:
/// the connection has to be dropped.
class I3IpcFrameReader {
public:
    /// Replies larger than this are refused (a tree of thousands of windows is a few MiB).
    static constexpr std::uint32_t maximumPayload = 64u << 20;

    void append(const QByteArray& bytes) { m_buffer.append(bytes); }
    void append(const char* bytes, qsizetype size) { m_buffer.append(bytes, size); }
    /// The next whole frame, or none until more bytes arrive (or when corrupt).
    std::optional<I3IpcFrame> next();
    bool isCorrupt() const { return m_corrupt; }
    void clear() {
        m_buffer.clear();
        m_corrupt = false;
    }

private:
    QByteArray m_buffer;
    bool m_corrupt = false;
};

} // namespace quadrel
