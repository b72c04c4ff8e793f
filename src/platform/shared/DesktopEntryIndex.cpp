// GIO first: its headers use names that Qt defines as macros.
#include <gio/gdesktopappinfo.h>

#include "platform/shared/DesktopEntryIndex.h"

namespace quadrel {

namespace {

QString fromUtf8(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

QString withoutDesktopSuffix(QString id) {
    if (id.endsWith(QLatin1String(".desktop")))
        id.chop(8);
    return id;
}

} // namespace

DesktopEntryIndex DesktopEntryIndex::installed() {
    DesktopEntryIndex index;
    GList* all = g_app_info_get_all();
    for (GList* item = all; item; item = item->next) {
        auto* info = static_cast<GAppInfo*>(item->data);
        if (!G_IS_DESKTOP_APP_INFO(info))
            continue;
        DesktopEntry entry;
        entry.id = withoutDesktopSuffix(fromUtf8(g_app_info_get_id(info)));
        entry.name = fromUtf8(g_app_info_get_name(info));
        if (GIcon* icon = g_app_info_get_icon(info); icon && G_IS_THEMED_ICON(icon)) {
            const gchar* const* names = g_themed_icon_get_names(G_THEMED_ICON(icon));
            if (names && names[0])
                entry.iconName = fromUtf8(names[0]);
        }
        if (!entry.id.isEmpty())
            index.add(entry,
                      fromUtf8(g_desktop_app_info_get_startup_wm_class(G_DESKTOP_APP_INFO(info))));
    }
    g_list_free_full(all, g_object_unref);
    return index;
}

void DesktopEntryIndex::add(const DesktopEntry& entry, const QString& startupWindowClass) {
    m_byId.insert(entry.id, entry);
    m_byLowerCaseId.insert(entry.id.toLower(), entry);
    if (!startupWindowClass.isEmpty())
        m_byStartupClass.insert(startupWindowClass, entry);
}

std::optional<DesktopEntry>
DesktopEntryIndex::match(const QString& applicationId,
                         const std::optional<WindowClass>& windowClass) const {
    if (!applicationId.isEmpty()) {
        if (auto it = m_byId.constFind(withoutDesktopSuffix(applicationId)); it != m_byId.cend())
            return *it;
    }
    if (!windowClass)
        return std::nullopt;
    for (const QString& name : {windowClass->instanceName, windowClass->className}) {
        if (name.isEmpty())
            continue;
        if (auto it = m_byStartupClass.constFind(name); it != m_byStartupClass.cend())
            return *it;
        if (auto it = m_byLowerCaseId.constFind(name.toLower()); it != m_byLowerCaseId.cend())
            return *it;
    }
    return std::nullopt;
}

} // namespace quadrel
