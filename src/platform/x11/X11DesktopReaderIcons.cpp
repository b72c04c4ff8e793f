/*
 * Reads _NET_WM_ICON for lists of windows in two ways. requestEarlyIcons only sends size-limited
 * requests, whose answers readEarlyIcons collects later, so that other requests can share the
 * round trip. readIcons does the longer reads, one readIconBatch after another, until its byte
 * budget is spent. Cookies and windows run in the same order, and position alone ties a reply to
 * its window.
 */
#include "platform/x11/X11DesktopReader.h"

#include <algorithm>
#include <iterator>

namespace quadrel {

std::vector<std::optional<ApplicationIcon>>
X11DesktopReader::readIcons(const QList<xcb_window_t>& windows, Deadline deadline) const {
    std::vector<std::optional<ApplicationIcon>> icons;
    icons.reserve(std::size_t(windows.size()));
    std::uint64_t bytesRead = 0;
    // The budget is checked between batches, so a batch that has begun is finished and the total
    // can pass the limit. With 20 windows the batches hold 8, 8 and 4; if the first two use up the
    // budget, 16 entries come back and the last 4 windows have none.
    for (qsizetype first = 0; first < windows.size() && bytesRead < maximumIconBytesPerRead;
         first += iconBatch) {
        std::vector<std::optional<ApplicationIcon>> batch =
            readIconBatch(windows.mid(first, iconBatch), deadline, bytesRead);
        std::move(batch.begin(), batch.end(), std::back_inserter(icons));
    }
    return icons;
}

X11DesktopReader::EarlyIcons
X11DesktopReader::requestEarlyIcons(const QList<xcb_window_t>& windows) const {
    const XcbConnection& c = *m_connection;
    EarlyIcons request;
    request.windows = windows.mid(0, earlyIconBatch);
    for (xcb_window_t window : std::as_const(request.windows))
        request.cookies.push_back(
            requestProperty(c, window, c.atom(X11Atom::_NET_WM_ICON), earlyIconValues));
    if (!request.cookies.empty())
        c.noteBatchSent(request.cookies.back().sequence);
    return request;
}

QHash<xcb_window_t, std::optional<ApplicationIcon>>
X11DesktopReader::readEarlyIcons(const EarlyIcons& request, Deadline deadline) const {
    const XcbConnection& c = *m_connection;
    QHash<xcb_window_t, std::optional<ApplicationIcon>> icons;
    for (std::size_t i = 0; i < request.cookies.size(); ++i) {
        const auto reply = c.reply<xcb_get_property_reply_t>(request.cookies[i], deadline);
        // A cut-off value is left out rather than decoded, and so is a failed reply; the missing
        // entry makes readDesktopSnapshot ask again through readIcons. A value that came whole is
        // entered whatever decodeIcon makes of it, so it is not asked for twice.
        if (!reply || reply.reply->bytes_after > 0)
            continue;
        icons.insert(request.windows[qsizetype(i)], decodeIcon(propertyValues(reply.reply.get())));
    }
    return icons;
}

std::vector<std::optional<ApplicationIcon>>
X11DesktopReader::readIconBatch(const QList<xcb_window_t>& windows, Deadline deadline,
                                std::uint64_t& bytesRead) const {
    const XcbConnection& c = *m_connection;
    const auto length = [](const XcbResult<xcb_get_property_reply_t>& reply) {
        return reply ? std::uint64_t(std::max(xcb_get_property_value_length(reply.reply.get()), 0))
                     : 0;
    };
    std::vector<xcb_get_property_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (xcb_window_t window : windows)
        cookies.push_back(
            requestProperty(c, window, c.atom(X11Atom::_NET_WM_ICON), maximumIconValues));
    if (!cookies.empty())
        c.noteBatchSent(cookies.back().sequence);
    std::vector<std::optional<ApplicationIcon>> icons;
    icons.reserve(windows.size());
    // Icons past a large one that did not fit in the first read: read on after it.
    std::vector<std::pair<size_t, xcb_get_property_cookie_t>> rest;
    for (size_t i = 0; i < cookies.size(); ++i) {
        auto reply = c.reply<xcb_get_property_reply_t>(cookies[i], deadline);
        bytesRead += length(reply);
        const auto values = propertyValues(reply.reply.get());
        icons.push_back(decodeIcon(values));
        const auto resume = iconReadResumesAt(values);
        // The offset of a property request is a 32-bit count of four-byte units, so the cast would
        // truncate a larger one. The index goes along because only some windows need this second
        // read.
        if (reply && reply.reply->bytes_after > 0 && resume && *resume <= 0xffffffffu)
            rest.emplace_back(i, xcb_get_property(c.get(), 0, windows[qsizetype(i)],
                                                  c.atom(X11Atom::_NET_WM_ICON),
                                                  XCB_GET_PROPERTY_TYPE_ANY, std::uint32_t(*resume),
                                                  maximumIconValues));
    }
    if (!rest.empty())
        c.noteBatchSent(rest.back().second.sequence);
    for (const auto& [index, cookie] : rest) {
        auto reply = c.reply<xcb_get_property_reply_t>(cookie, deadline);
        bytesRead += length(reply);
        icons[index] = mergedIcon(icons[index], decodeIcon(propertyValues(reply.reply.get())));
    }
    return icons;
}

} // namespace quadrel
