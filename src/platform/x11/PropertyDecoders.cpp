#include "platform/x11/PropertyDecoders.h"

#include <algorithm>
#include <cstring>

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

} // namespace

QString cleanedText(const QString& text, int maximumLength) {
    QString result;
    result.reserve(std::min<qsizetype>(text.size(), maximumLength));
    for (qsizetype i = 0; i < text.size() && result.size() < maximumLength; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                if (result.size() + 2 > maximumLength)
                    break;
                result.append(c);
                result.append(text.at(++i));
            }
            continue;
        }
        if (c.isLowSurrogate())
            continue;
        const char16_t u = c.unicode();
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

std::optional<ApplicationIcon> decodeIcon(std::span<const std::uint32_t> values,
                                          std::uint32_t preferredEdge) {
    const std::uint64_t total = std::min<std::uint64_t>(values.size(), maximumIconValues);
    std::uint64_t offset = 0;
    std::optional<std::pair<std::uint64_t, std::uint32_t>> best; // offset of the pixels, edge
    std::uint32_t bestWidth = 0, bestHeight = 0;
    auto better = [&](std::uint32_t edge) {
        if (!best)
            return true;
        const std::uint32_t current = best->second;
        const bool currentBigEnough = current >= preferredEdge;
        const bool candidateBigEnough = edge >= preferredEdge;
        if (candidateBigEnough != currentBigEnough)
            return candidateBigEnough;
        return candidateBigEnough ? edge < current : edge > current;
    };
    while (total - offset >= 2) {
        const std::uint32_t width = values[offset];
        const std::uint32_t height = values[offset + 1];
        if (width < 1 || height < 1 || width > maximumIconEdge || height > maximumIconEdge)
            break;
        const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);
        if (pixels > total - offset - 2)
            break;
        const std::uint32_t edge = std::min(width, height);
        if (better(edge)) {
            best = std::pair{offset + 2, edge};
            bestWidth = width;
            bestHeight = height;
        }
        offset += 2 + pixels;
    }
    if (!best)
        return std::nullopt;
    ApplicationIcon icon;
    icon.width = static_cast<int>(bestWidth);
    icon.height = static_cast<int>(bestHeight);
    const auto begin = values.begin() + static_cast<std::ptrdiff_t>(best->first);
    icon.argb.assign(begin,
                     begin + static_cast<std::ptrdiff_t>(std::uint64_t(bestWidth) * bestHeight));
    return icon;
}

std::optional<FrameExtents> decodeFrameExtents(std::span<const std::uint32_t> values) {
    // No real decoration or client-side shadow comes near this.
    constexpr std::uint32_t limit = 4096;
    if (values.size() < 4)
        return std::nullopt;
    for (size_t i = 0; i < 4; ++i)
        if (values[i] > limit)
            return std::nullopt;
    return FrameExtents{int(values[0]), int(values[1]), int(values[2]), int(values[3])};
}

std::optional<Strut> decodeStrut(std::span<const std::uint32_t> values) {
    if (values.size() < 4)
        return std::nullopt;
    Strut strut{values[0], values[1], values[2], values[3]};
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
        if (pixels > total - offset - 2)
            return offset + 2 + pixels;
        offset += 2 + pixels;
    }
    return std::nullopt;
}

std::optional<ApplicationIcon> betterIcon(std::optional<ApplicationIcon> a,
                                          std::optional<ApplicationIcon> b,
                                          std::uint32_t preferredEdge) {
    if (!a || !b)
        return a ? a : b;
    const auto edge = [](const ApplicationIcon& icon) {
        return std::uint32_t(std::min(icon.width, icon.height));
    };
    const bool aBigEnough = edge(*a) >= preferredEdge;
    const bool bBigEnough = edge(*b) >= preferredEdge;
    if (aBigEnough != bBigEnough)
        return aBigEnough ? a : b;
    const bool preferB = aBigEnough ? edge(*b) < edge(*a) : edge(*b) > edge(*a);
    return preferB ? b : a;
}

} // namespace quadrel
