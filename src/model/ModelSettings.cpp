#include "model/ModelSettings.h"

#include <QSettings>
#include <QVariant>

namespace quadrel {

const QString ModelSettings::Key::selectedLayout = QStringLiteral("selectedLayout");
const QString ModelSettings::Key::selectedRatio = QStringLiteral("selectedRatio");
const QString ModelSettings::Key::windowGap = QStringLiteral("windowGap");
const QString ModelSettings::Key::edgeToEdgeWindows = QStringLiteral("edgeToEdgeWindows");
const QString ModelSettings::Key::bringArrangedWindowsForward =
    QStringLiteral("bringArrangedWindowsForward");
const QString ModelSettings::Key::hideOtherApplicationsAfterSplit =
    QStringLiteral("hideOtherApplicationsAfterSplit");
const QString ModelSettings::Key::fullScreenForSingleWindow =
    QStringLiteral("fullScreenForSingleWindow");
const QString ModelSettings::Key::suggestionsEnabled = QStringLiteral("suggestionsEnabled");
const QString ModelSettings::Key::lastArrangement = QStringLiteral("lastArrangement");

namespace {

// INI files hold text; a value written by this program reads back as "true" or
// "false", and a hand-edited one may say 1 or 0. Anything else is unreadable.
std::optional<bool> storedBool(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return std::nullopt;
}

std::optional<double> storedDouble(const QVariant& value) {
    if (value.typeId() == QMetaType::Double)
        return value.toDouble();
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

} // namespace

ModelSettings::ModelSettings(QSettings& settings)
    : m_settings(settings) {}

ModelSettings::Values ModelSettings::read() const {
    Values values;
    const auto flag = [this](const QString& key, bool fallback) {
        if (!m_settings.contains(key))
            return fallback;
        return storedBool(m_settings.value(key)).value_or(fallback);
    };

    if (const auto layout =
            splitLayoutFromStoredText(m_settings.value(Key::selectedLayout).toString()))
        values.selectedLayout = *layout;
    if (m_settings.value(Key::selectedRatio).toString() == storedText(SplitRatio::leading))
        values.selectedRatio = SplitRatio::leading;
    if (m_settings.contains(Key::windowGap)) {
        if (const auto gap = storedDouble(m_settings.value(Key::windowGap)))
            values.gap = *gap;
    }
    values.edgeToEdgeWindows = flag(Key::edgeToEdgeWindows, false);
    values.bringArrangedWindowsForward = flag(Key::bringArrangedWindowsForward, true);
    values.hideOtherApplicationsAfterSplit = flag(Key::hideOtherApplicationsAfterSplit, false);
    values.fullScreenForSingleWindow = flag(Key::fullScreenForSingleWindow, true);
    values.suggestionsEnabled = flag(Key::suggestionsEnabled, true);
    if (m_settings.contains(Key::lastArrangement))
        values.lastArrangementData = m_settings.value(Key::lastArrangement).toByteArray();
    return values;
}

void ModelSettings::writeSelectedLayout(SplitLayout layout) {
    m_settings.setValue(Key::selectedLayout, storedText(layout));
}

void ModelSettings::writeSelectedRatio(SplitRatio ratio) {
    m_settings.setValue(Key::selectedRatio, storedText(ratio));
}

void ModelSettings::writeGap(double gap) {
    m_settings.setValue(Key::windowGap, gap);
}

void ModelSettings::writeFlag(const QString& key, bool value) {
    m_settings.setValue(key, value);
}

void ModelSettings::writeLastArrangement(const QByteArray& data) {
    m_settings.setValue(Key::lastArrangement, data);
}

} // namespace quadrel
