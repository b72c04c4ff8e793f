/*
 * Frames messages for the i3 IPC socket and cuts the incoming stream back into frames. The encoder
 * writes magic, length, type and payload. The reader checks the same header at the front of its
 * buffer and takes a frame off only once all of it has arrived. After it has marked the stream
 * corrupt, next() yields nothing until clear() is called.
 */
#include "platform/i3ipc/I3IpcProtocol.h"

#include <cstring>

namespace quadrel {

namespace {

constexpr char magic[] = {'i', '3', '-', 'i', 'p', 'c'};
// The array has no terminating zero, so the header is 6 + 2 * 4 = 14 bytes.
constexpr qsizetype headerSize = sizeof magic + 2 * sizeof(std::uint32_t);

} // namespace

QByteArray encodeI3IpcMessage(I3IpcMessage type, const QByteArray& payload) {
    QByteArray bytes(magic, sizeof magic);
    const auto length = static_cast<std::uint32_t>(payload.size());
    const auto code = static_cast<std::uint32_t>(type);
    bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
    bytes.append(reinterpret_cast<const char*>(&code), sizeof code);
    bytes.append(payload);
    return bytes;
}

std::optional<I3IpcFrame> I3IpcFrameReader::next() {
    if (m_corrupt || m_buffer.size() < qsizetype(sizeof magic))
        return std::nullopt;
    if (std::memcmp(m_buffer.constData(), magic, sizeof magic) != 0) {
        m_corrupt = true;
        return std::nullopt;
    }
    if (m_buffer.size() < headerSize)
        return std::nullopt;
    std::uint32_t length = 0;
    std::uint32_t type = 0;
    std::memcpy(&length, m_buffer.constData() + sizeof magic, sizeof length);
    std::memcpy(&type, m_buffer.constData() + sizeof magic + sizeof length, sizeof type);
    if (length > maximumPayload) {
        m_corrupt = true;
        return std::nullopt;
    }
    // With 20 bytes buffered and a length of 10, only 6 payload bytes are there: the buffer stays
    // untouched until more arrive.
    if (m_buffer.size() - headerSize < qsizetype(length))
        return std::nullopt;
    I3IpcFrame frame{type, m_buffer.mid(headerSize, length)};
    m_buffer.remove(0, headerSize + length);
    return frame;
}

} // namespace quadrel
