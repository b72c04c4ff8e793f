/*
 * Moves settings between a SettingValues and a QSettings, driven by the table, so no key or
 * default is spelled out here. Reading starts from the defaults and overwrites a field only when
 * its key exists and its value decodes. The decoded() and storedValue() overloads form pairs: each
 * type used in the table needs both, and what one writes the other must accept.
 */
#include "model/ModelSettings.h"

#include "split/ArrangementSpacing.h"

#include <QSettings>

#include <cmath>

namespace quadrel {

const QString ModelSettings::lastArrangementKey = QStringLiteral("lastArrangement");

namespace {

// INI files hold text; a value written by this program reads back as "true" or
// "false", and a hand-edited one may say 1 or 0. Anything else is unreadable.
std::optional<bool> decoded(const QVariant& value, bool*) {
    // A QVariant that still holds a bool is taken as it is; text goes through the comparison
    // below, so " TRUE " also counts as true.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return std::nullopt;
}

std::optional<double> decoded(const QVariant& value, double*) {
    if (value.typeId() == QMetaType::Double)
        return value.toDouble();
    // A failed conversion returns 0, which is also a valid number, so only the flag tells the two
    // apart.
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

std::optional<SplitLayout> decoded(const QVariant& value, SplitLayout*) {
    return splitLayoutFromStoredText(value.toString());
}

std::optional<SplitRatio> decoded(const QVariant& value, SplitRatio*) {
    return splitRatioFromStoredText(value.toString());
}

} // namespace

QVariant storedValue(bool value) {
    return value;
}

QVariant storedValue(double value) {
    return value;
}

QVariant storedValue(SplitLayout value) {
    return storedText(value);
}

QVariant storedValue(SplitRatio value) {
    return storedText(value);
}

// Looking the row up by type compiles only while the table has exactly one Setting<double>; a
// second one needs another way to find the fallback, which is 8 here.
double ModelSettings::limitedGap(double gap) {
    // Only a hand-edited file can hold a gap that is not a number.
    if (std::isnan(gap))
        return std::get<Setting<double>>(table).fallback;
    return ArrangementSpacing::limitedGap(gap);
}

ModelSettings::ModelSettings(QSettings& settings)
    : m_settings(settings) {}

SettingValues ModelSettings::defaults() {
    SettingValues values;
    std::apply([&](const auto&... row) { ((values.*row.field = row.fallback), ...); }, table);
    return values;
}

SettingValues ModelSettings::read() const {
    SettingValues values = defaults();
    const auto readRow = [&](const auto& row) {
        const QString key = QString::fromLatin1(row.key);
        if (!m_settings.contains(key))
            return;
        using Value = std::remove_reference_t<decltype(values.*row.field)>;
        // The null pointer only selects the decoded() overload for the field's type and is never
        // dereferenced. A windowGap of "abc" decodes to nothing, so the field keeps 8.
        if (const std::optional<Value> stored =
                decoded(m_settings.value(key), static_cast<Value*>(nullptr)))
            values.*row.field = *stored;
    };
    std::apply([&](const auto&... row) { (readRow(row), ...); }, table);
    return values;
}

void ModelSettings::store(const char* key, const QVariant& value) {
    m_settings.setValue(QString::fromLatin1(key), value);
}

std::optional<QByteArray> ModelSettings::readLastArrangement() const {
    // Tells a missing key from one stored with empty bytes, which comes back as an empty array.
    if (!m_settings.contains(lastArrangementKey))
        return std::nullopt;
    return m_settings.value(lastArrangementKey).toByteArray();
}

void ModelSettings::writeLastArrangement(const QByteArray& data) {
    m_settings.setValue(lastArrangementKey, data);
}

} // namespace quadrel
