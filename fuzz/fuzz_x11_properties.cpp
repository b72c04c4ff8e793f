// Feeds arbitrary bytes to the decoders of other programs' window properties:
// the first byte picks the decoder, the rest is the property's value.
#include "platform/x11/PropertyDecoders.h"
#include "platform/x11/SizeHints.h"
#include "platform/x11/UsableAreas.h"

#include <cstdint>
#include <cstring>
#include <vector>

using namespace quadrel;

namespace {

// Copies the bytes into 32-bit values in the machine's own byte order. One to three bytes left
// over are dropped: 11 bytes give two values.
std::vector<std::uint32_t> values(const std::uint8_t* data, size_t size) {
    std::vector<std::uint32_t> result(size / 4);
    // An empty vector may return a null data(), which memcpy must not get even for zero bytes.
    if (!result.empty())
        std::memcpy(result.data(), data, result.size() * 4);
    return result;
}

// Traps in every build, unlike assert, which NDEBUG removes.
void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const std::uint8_t selector = data[0];
    const std::uint8_t* body = data + 1;
    const size_t length = size - 1;
    const std::span<const char> bytes(reinterpret_cast<const char*>(body), length);
    const std::vector<std::uint32_t> cardinals = values(body, length);

    // The remainder picks the decoder while the top bit stays free as a flag for titles: 6 and 132
    // both reach case 0, but only 132 has 0x80 set.
    switch (selector % 6) {
    case 0: {
        // An odd length gives the extra byte to the second half: 5 bytes split into 2 and 3.
        const size_t half = length / 2;
        const QString title =
            decodeTitle(bytes.subspan(0, half), bytes.subspan(half), (selector & 0x80) != 0);
        check(title.size() <= maximumTitleLength);
        // No control character may survive decoding: neither those below 0x20 nor 0x7f to 0x9f.
        for (QChar c : title)
            check(c.unicode() >= 0x20 && !(c.unicode() >= 0x7f && c.unicode() < 0xa0));
        break;
    }
    case 1:
        if (const auto windowClass = decodeWindowClass(bytes)) {
            check(windowClass->instanceName.size() <= maximumClassLength);
            check(windowClass->className.size() <= maximumClassLength);
        }
        break;
    case 2:
        if (const auto icon = decodeIcon(cardinals)) {
            check(icon->hasPixels());
            check(icon->sizes.size() <= maximumIconSizes);
            // An icon with a single size may reach maximumIconEdge; as soon as there are several,
            // each must keep to maximumKeptIconEdge.
            for (const IconPixels& size : icon->sizes)
                check(size.isValid() && size.edge() <= int(maximumIconEdge) &&
                      (icon->sizes.size() == 1 || size.edge() <= maximumKeptIconEdge));
        }
        break;
    case 3: {
        const SizeHints hints = decodeSizeHints(cardinals);
        // The wanted size comes from the same bytes as the hints and runs from -100 (byte 0) to
        // 16220 (byte 255), so negative requests are tried too.
        const int width = length > 1 ? int(body[0]) * 64 - 100 : 100;
        const int height = length > 2 ? int(body[1]) * 64 - 100 : 100;
        const ClientSize granted = achievableClientSize(hints, {width, height});
        check(granted.width >= 1 && granted.height >= 1);
        break;
    }
    case 4:
        if (const auto extents = decodeFrameExtents(cardinals))
            check(extents->left >= 0 && extents->right >= 0 && extents->top >= 0 &&
                  extents->bottom >= 0);
        break;
    case 5: {
        WorkAreaSources sources;
        sources.root = {0, 0, 3840, 2160};
        const QList<Rect> areas = decodeRectangles(cardinals);
        sources.perMonitorWorkAreas = areas;
        // front() needs a non-empty list; without rectangles workArea keeps its default.
        if (!areas.isEmpty())
            sources.workArea = areas.front();
        // The same values are read as rectangles and as a strut, so one input can set both.
        if (const auto strut = decodeStrut(cardinals))
            sources.struts.append(*strut);
        const QList<Rect> monitors{{0, 0, 1920, 2160}, {1920, 0, 1920, 2160}};
        const QList<Rect> usable = usableAreas(monitors, sources);
        check(usable.size() == monitors.size());
        // Whatever the properties claim, each monitor must keep some usable area.
        for (qsizetype i = 0; i < usable.size(); ++i)
            check(!usable[i].isEmpty());
        break;
    }
    }
    return 0;
}
