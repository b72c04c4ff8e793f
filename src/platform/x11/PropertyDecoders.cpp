/*
 * Turns the raw contents of window properties into titles, class names, icons, frame extents and
 * struts. Text is cut by boundedBytes, converted to a string and then passed through cleanedText.
 * For icons, decodeIcon walks the blocks and lets keptSizes choose among them; iconReadResumesAt
 * walks the same layout to find where a further read starts, and mergedIcon joins two decoded
 * icons under the same choice. The functions keep no state between calls.
 */
#include "platform/x11/PropertyDecoders.h"

#include <algorithm>
#include <numeric>

namespace quadrel {

namespace {

// Decoding stops this far into a text property: a title never needs more,
// and a hostile 16 MB title costs no more than this.
constexpr qsizetype maximumTextBytes = 8 * 1024;

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029;
}

QByteArray boundedBytes(std::span<const char> bytes) {
    const auto size = static_cast<qsizetype>(std::min<size_t>(bytes.size(), maximumTextBytes));
    return QByteArray(bytes.data(), size);
}

struct IconDimensions {
    int width;
    int height;

    int edge() const { return std::max(width, height); }
};

// Which sizes of an icon we keep, smallest first: one of each width and
// height; the largest maximumIconSizes of at most maximumKeptIconEdge, or
// when every size is larger, the smallest.
std::vector<std::size_t> keptSizes(const std::vector<IconDimensions>& sizes) {
    // Indices are sorted instead of the sizes themselves, so that callers can use them to find the
    // matching pixels.
    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The longer edge comes first because the limit below is on the edge. Width and height then
    // bring equal sizes next to each other, which std::unique needs.
    const auto smaller = [&](std::size_t a, std::size_t b) {
        if (sizes[a].edge() != sizes[b].edge())
            return sizes[a].edge() < sizes[b].edge();
        return std::pair(sizes[a].width, sizes[a].height) <
               std::pair(sizes[b].width, sizes[b].height);
    };
    // Stable, so that of two equal sizes the one given first survives the removal of duplicates.
    std::stable_sort(order.begin(), order.end(), smaller);
    order.erase(std::unique(order.begin(), order.end(),
                            [&](std::size_t a, std::size_t b) {
                                return sizes[a].width == sizes[b].width &&
                                       sizes[a].height == sizes[b].height;
                            }),
                order.end());
    // Relies on the order by edge: sizes within the limit form the front of the list. For 16, 32,
    // 48 and 256 this points at 256.
    const auto small = std::partition_point(order.begin(), order.end(), [&](std::size_t i) {
        return sizes[i].edge() <= maximumKeptIconEdge;
    });
    if (small == order.begin())
        return order.empty() ? order : std::vector<std::size_t>{order.front()};
    // Steps back from the limit, so the smallest sizes are dropped first: of ten that fit, the
    // last eight are kept.
    const auto first =
        small - std::min<std::ptrdiff_t>(small - order.begin(), std::ptrdiff_t(maximumIconSizes));
    return {first, small};
}

} // namespace

QString cleanedText(const QString& text, int maximumLength) {
    QString result;
    result.reserve(std::min<qsizetype>(text.size(), maximumLength));
    for (qsizetype i = 0; i < text.size() && result.size() < maximumLength; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                // A pair takes two units. With one unit left the text ends here, one short of the
                // maximum, instead of keeping half a character.
                if (result.size() + 2 > maximumLength)
                    break;
                result.append(c);
                // Advancing here consumes the low half; otherwise the next round would treat it as
                // unpaired.
                result.append(text.at(++i));
            }
            continue;
        }
        if (c.isLowSurrogate())
            continue;
        const char16_t u = c.unicode();
        // Must come before isControl, which would drop these characters. A "\r\n" becomes two
        // spaces.
        if (u == u'\t' || u == u'\n' || u == u'\r')
            result.append(QLatin1Char(' '));
        else if (!isControl(u))
            result.append(c);
    }
    return result;
}

QString decodeTitle(std::optional<std::span<const char>> netWmName,
                    std::optional<std::span<const char>> wmName, bool wmNameIsUtf8) {
    if (netWmName && !netWmName->empty()) {
        QString text = cleanedText(QString::fromUtf8(boundedBytes(*netWmName)), maximumTitleLength);
        // A _NET_WM_NAME made up only of control characters is empty after cleaning, and WM_NAME
        // gets its turn.
        if (!text.isEmpty())
            return text;
    }
    if (!wmName)
        return {};
    const QByteArray bytes = boundedBytes(*wmName);
    const QString text = wmNameIsUtf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    return cleanedText(text, maximumTitleLength);
}

std::optional<WindowClass> decodeWindowClass(std::span<const char> bytes) {
    const QByteArray all = boundedBytes(bytes);
    const qsizetype firstEnd = all.indexOf('\0');
    if (firstEnd < 0)
        return std::nullopt;
    // The second terminator may be missing; the class then runs to the end. For "xterm\0XTerm\0"
    // the ends are 5 and 11, and the class is the 5 bytes from 6.
    const qsizetype secondEnd = all.indexOf('\0', firstEnd + 1);
    const QByteArray instance = all.left(firstEnd);
    const QByteArray className =
        all.mid(firstEnd + 1, secondEnd < 0 ? -1 : secondEnd - firstEnd - 1);
    WindowClass result{cleanedText(QString::fromLatin1(instance), maximumClassLength),
                       cleanedText(QString::fromLatin1(className), maximumClassLength)};
    if (result.isEmpty())
        return std::nullopt;
    return result;
}

std::optional<ApplicationIcon> decodeIcon(std::span<const std::uint32_t> values) {
    const std::uint64_t total = std::min<std::uint64_t>(values.size(), maximumIconValues);
    std::uint64_t offset = 0;
    std::vector<IconDimensions> blocks;
    std::vector<std::uint64_t> pixelOffsets;
    // The offset never passes the total, so the unsigned subtraction cannot wrap.
    while (total - offset >= 2) {
        const std::uint32_t width = values[offset];
        const std::uint32_t height = values[offset + 1];
        if (width < 1 || height < 1 || width > maximumIconEdge || height > maximumIconEdge)
            break;
        const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);
        // Compares with what remains after the two header values. A 16 × 16 block needs 256
        // pixels, so 258 values in all.
        if (pixels > total - offset - 2)
            break;
        blocks.push_back({int(width), int(height)});
        // Kept in step with blocks: one index from keptSizes addresses both lists.
        pixelOffsets.push_back(offset + 2);
        offset += 2 + pixels;
    }
    if (blocks.empty())
        return std::nullopt;
    ApplicationIcon icon;
    // Pixels are copied only now, for the chosen sizes, so large unused blocks cost no allocation.
    for (std::size_t index : keptSizes(blocks)) {
        const auto begin = values.begin() + static_cast<std::ptrdiff_t>(pixelOffsets[index]);
        const auto count = std::ptrdiff_t(blocks[index].width) * blocks[index].height;
        icon.sizes.push_back({blocks[index].width, blocks[index].height,
                              std::vector<std::uint32_t>(begin, begin + count)});
    }
    return icon;
}

std::optional<FrameExtents> decodeFrameExtents(std::span<const std::uint32_t> values) {
    // No real decoration or client-side shadow comes near this.
    constexpr std::uint32_t limit = 4096;
    if (values.size() < 4)
        return std::nullopt;
    // The comparison is unsigned, so a negative number stored in 32 bits appears huge and is
    // refused as well.
    for (size_t i = 0; i < 4; ++i)
        if (values[i] > limit)
            return std::nullopt;
    return FrameExtents{int(values[0]), int(values[1]), int(values[2]), int(values[3])};
}

std::optional<Strut> decodeStrut(std::span<const std::uint32_t> values) {
    if (values.size() < 4)
        return std::nullopt;
    Strut strut{values[0], values[1], values[2], values[3]};
    // Anything from 4 to 11 values is read as the old form; the extra ones are ignored.
    if (values.size() >= 12) {
        strut.leftStartY = values[4];
        strut.leftEndY = values[5];
        strut.rightStartY = values[6];
        strut.rightEndY = values[7];
        strut.topStartX = values[8];
        strut.topEndX = values[9];
        strut.bottomStartX = values[10];
        strut.bottomEndX = values[11];
    } else {
        // The old form reserves whole edges of the screen.
        constexpr std::uint32_t whole = 0x7fffffff;
        strut.leftEndY = strut.rightEndY = strut.topEndX = strut.bottomEndX = whole;
    }
    return strut;
}

std::optional<std::uint32_t> decodeCardinal(std::span<const std::uint32_t> values) {
    if (values.empty())
        return std::nullopt;
    return values[0];
}

std::optional<std::uint64_t> iconReadResumesAt(std::span<const std::uint32_t> values) {
    std::uint64_t offset = 0;
    const std::uint64_t total = values.size();
    while (total - offset >= 2) {
        const std::uint32_t width = values[offset];
        const std::uint32_t height = values[offset + 1];
        if (width < 1 || height < 1 || width > maximumIconEdge || height > maximumIconEdge)
            return std::nullopt;
        const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);
        // The result lies beyond the values passed in: if they begin with a 256 × 256 block but
        // end inside it, reading resumes at 2 + 65536 = 65538.
        if (pixels > total - offset - 2)
            return offset + 2 + pixels;
        offset += 2 + pixels;
    }
    return std::nullopt;
}

std::optional<ApplicationIcon> mergedIcon(std::optional<ApplicationIcon> a,
                                          std::optional<ApplicationIcon> b) {
    // A single icon is returned as it is, and two absent ones give none.
    if (!a || !b)
        return a ? a : b;
    // The sizes of a go first, so where both have the same width and height, a's pixels are kept.
    std::vector<IconPixels> all = std::move(a->sizes);
    for (IconPixels& size : b->sizes)
        all.push_back(std::move(size));
    std::vector<IconDimensions> dimensions;
    for (const IconPixels& size : all)
        dimensions.push_back({size.width, size.height});
    ApplicationIcon icon;
    // Moving is possible because keptSizes names an index at most once and works on the copied
    // dimensions.
    for (std::size_t index : keptSizes(dimensions))
        icon.sizes.push_back(std::move(all[index]));
    return icon;
}

} // namespace quadrel
