/*
 * Asks the X server which of a fixed list of EWMH features the window manager announces, and turns
 * the answer into one line of text. Names, atoms and features share one index, so a feature keeps
 * its place from the request to the report. A failed read is not reported as an error: it leaves
 * the flags it concerns at false.
 */
#include "platform/x11/WindowManagerSupport.h"

#include "platform/x11/XcbReply.h"

#include <QSet>

#include <cstdlib>
#include <memory>

namespace quadrel {

namespace {

// More atoms than any window manager announces; a longer list is cut here.
constexpr std::uint32_t maximumAnnounced = 4096;

} // namespace

QList<QByteArray> reliedOnWindowManagerFeatures() {
    return {"_NET_CLIENT_LIST",
            "_NET_CLIENT_LIST_STACKING",
            "_NET_ACTIVE_WINDOW",
            "_NET_MOVERESIZE_WINDOW",
            "_NET_FRAME_EXTENTS",
            "_NET_RESTACK_WINDOW",
            "_NET_WM_ALLOWED_ACTIONS",
            "_NET_WM_STATE_HIDDEN",
            "_NET_WM_STATE_MAXIMIZED_VERT",
            "_NET_WM_STATE_MAXIMIZED_HORZ",
            "_NET_WM_STATE_FULLSCREEN",
            "_NET_WM_STATE_SHADED",
            "_NET_WORKAREA",
            "_NET_WM_STRUT_PARTIAL",
            "_GTK_WORKAREAS_D0"};
}

QList<WindowManagerFeature> readWindowManagerSupport(xcb_connection_t* connection,
                                                     xcb_window_t root) {
    const QList<QByteArray> names = reliedOnWindowManagerFeatures();
    // Every request first, then the replies: one round trip.
    static constexpr char supportedName[] = "_NET_SUPPORTED";
    // The 1 asks for the atom only if it already exists, so the answer is XCB_ATOM_NONE when no
    // client has ever used the name. The feature atoms below pass 0 and are created when absent.
    const auto supportedCookie =
        xcb_intern_atom(connection, 1, sizeof supportedName - 1, supportedName);
    QList<xcb_intern_atom_cookie_t> cookies;
    for (const QByteArray& name : names)
        cookies.append(
            xcb_intern_atom(connection, 0, std::uint16_t(name.size()), name.constData()));

    QList<WindowManagerFeature> features;
    QList<xcb_atom_t> atoms;
    for (qsizetype i = 0; i < names.size(); ++i) {
        XcbReply<xcb_intern_atom_reply_t> atom(
            xcb_intern_atom_reply(connection, cookies[i], nullptr));
        // A failed reply still takes a slot; skipping it would shift the atoms against the
        // features in the last loop.
        atoms.append(atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE));
        features.append({names[i], false});
    }
    XcbReply<xcb_intern_atom_reply_t> supported(
        xcb_intern_atom_reply(connection, supportedCookie, nullptr));
    if (!supported || supported->atom == XCB_ATOM_NONE)
        return features;
    // This request needs the atom from the replies above, so it cannot be sent along with the
    // first batch.
    XcbReply<xcb_get_property_reply_t> property(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, root, supported->atom, XCB_ATOM_ATOM, 0, maximumAnnounced),
        nullptr));
    // A missing property arrives as a reply with format 0, so it also ends here with all flags
    // false.
    if (!property || property->format != 32)
        return features;
    const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(property.get()));
    // The length is in bytes: 60 bytes hold 15 atoms.
    const int count = xcb_get_property_value_length(property.get()) / 4;
    const QSet<xcb_atom_t> announced(values, values + count);
    // Testing for XCB_ATOM_NONE keeps an atom whose reply failed from matching a zero in the list.
    for (qsizetype i = 0; i < features.size(); ++i)
        features[i].isAnnounced = atoms[i] != XCB_ATOM_NONE && announced.contains(atoms[i]);
    return features;
}

QString supportsLine(const QList<WindowManagerFeature>& features) {
    QString line = QStringLiteral("supports");
    for (const WindowManagerFeature& feature : features)
        line += u'\t' + QString::fromLatin1(feature.atomName) +
                (feature.isAnnounced ? QStringLiteral(" yes") : QStringLiteral(" no"));
    return line;
}

} // namespace quadrel
