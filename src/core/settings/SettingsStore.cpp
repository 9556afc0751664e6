#include "core/settings/SettingsStore.h"

#include <QSettings>

#include <cmath>
#include <limits>

namespace {

std::optional<double> parseNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint16> parseInteger(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(value);
}

std::optional<bool> parseFlag(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // A flag written as a number still reads: anything but 0 is set.
    if (const std::optional<double> number = parseNumber(trimmed))
        return *number != 0;
    return std::nullopt;
}

} // namespace

const std::array<SettingsStore::Entry, SettingsStore::KeyCount> &SettingsStore::entries()
{
    using K = Key;
    using F = Form;
    static const std::array<Entry, KeyCount> table = {{
        {K::LoadBase,     u"General", u"LoadBase",     F::Text,    u""},
        {K::AutoClose,    u"General", u"AutoClose",    F::Integer, u"1"},
        {K::NoQuery,      u"General", u"NoQuery",      F::Integer, u"0"},
        {K::AutoSave,     u"General", u"AutoSave",     F::Integer, u"0"},
        {K::Zobrazeni,    u"Windows", u"Zobrazeni",    F::Integer, u"0"},
        {K::Pozice,       u"Windows", u"Pozice",       F::Integer, u"0"},
        {K::KnihaX,       u"Windows", u"KnihaX",       F::Number,  nullptr}, // book list width + 1
        {K::KnihaY,       u"Windows", u"KnihaY",       F::Number,  nullptr}, // main window height
        {K::KnihaWidth,   u"Windows", u"KnihaWidth",   F::Number,  u"5070"},
        {K::KnihaHeight,  u"Windows", u"KnihaHeight",  F::Number,  nullptr}, // screen − main window height
        {K::KnihaZ,       u"Windows", u"KnihaZ",       F::Flag,    u"true"},
        {K::SeznamX,      u"Windows", u"SeznamX",      F::Number,  u"0"},
        {K::SeznamY,      u"Windows", u"SeznamY",      F::Number,  nullptr}, // main window height
        {K::SeznamHeight, u"Windows", u"SeznamHeight", F::Number,  nullptr}, // screen − main window height
        {K::SeznamZ,      u"Windows", u"SeznamZ",      F::Flag,    u"true"},
        {K::AutorX,       u"Windows", u"AutorX",       F::Number,  nullptr}, // book list + book window width + 1
        {K::AutorY,       u"Windows", u"AutorY",       F::Number,  nullptr}, // main window height
        {K::AutorZ,       u"Windows", u"AutorZ",       F::Flag,    u"true"},
        {K::Splash,       u"General", u"Splash",       F::Flag,    u"true"},
        {K::SeznamWidth,  u"Windows", u"SeznamWidth",  F::Number,  u"3000"},
        {K::AutorListWidth, u"Windows", u"AutorListWidth", F::Number, u"2685"},
        // How many backup generations a save keeps; 0 turns them off.
        {K::BackupGenerations, u"General", u"BackupGenerations", F::Integer, u"10"},
        // The loans window; a store written before it existed lacks them,
        // and the window then takes its default place.
        {K::VypujckyX,      u"Windows", u"VypujckyX",      F::Number, nullptr},
        {K::VypujckyY,      u"Windows", u"VypujckyY",      F::Number, nullptr},
        {K::VypujckyWidth,  u"Windows", u"VypujckyWidth",  F::Number, nullptr},
        {K::VypujckyHeight, u"Windows", u"VypujckyHeight", F::Number, nullptr},
        {K::VypujckyZ,      u"Windows", u"VypujckyZ",      F::Flag,   u"false"},
        // Besides the newest ones, the newest generation of so many of the
        // latest days, weeks and months is kept.
        {K::BackupDaily,   u"General", u"BackupDaily",   F::Integer, u"7"},
        {K::BackupWeekly,  u"General", u"BackupWeekly",  F::Integer, u"4"},
        {K::BackupMonthly, u"General", u"BackupMonthly", F::Integer, u"12"},
        // The ISBN lookup sources in the order they are asked. "Seeded" is
        // written ("true") with the first saved list, so a list the user
        // emptied stays empty instead of getting the seeded sources again.
        {K::LookupSeeded,  u"Lookup", u"Seeded",  F::Text, u""},
        {K::LookupSources, u"Lookup", u"Sources", F::Rows, nullptr},
        // The loans window opens on the overdue loans at the first opening
        // of a base on a day ("ShownDay": the last such day, yyyy-MM-dd).
        {K::OverdueAtDayStart, u"Loans", u"OverdueAtDayStart", F::Flag, u"true"},
        {K::OverdueShownDay,   u"Loans", u"OverdueShownDay",   F::Text, u""},
    }};
    return table;
}

const SettingsStore::Entry &SettingsStore::entry(Key key)
{
    const Entry &e = entries()[std::size_t(key)];
    Q_ASSERT(e.key == key);
    return e;
}

std::unique_ptr<QSettings> SettingsStore::openUserStore()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, applicationName(),
                                       applicationName());
}

SettingsStore::SettingsStore(std::unique_ptr<QSettings> settings) : m_settings(std::move(settings)) {}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::path(Key key) const
{
    const Entry &e = entry(key);
    return QString::fromUtf16(e.section) + u'/' + QString::fromUtf16(e.name);
}

std::optional<QString> SettingsStore::stored(Key key) const
{
    const QVariant value = m_settings->value(path(key));
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

QString SettingsStore::text(Key key) const
{
    return stored(key).value_or(QString::fromUtf16(entry(key).fixedDefault ? entry(key).fixedDefault : u""));
}

qint16 SettingsStore::integer(Key key) const
{
    const Entry &e = entry(key);
    const qint16 fallback = e.fixedDefault ? parseInteger(QString::fromUtf16(e.fixedDefault)).value_or(0) : 0;
    if (const std::optional<QString> value = stored(key))
        return parseInteger(*value).value_or(fallback);
    return fallback;
}

double SettingsStore::number(Key key, double computedDefault) const
{
    const Entry &e = entry(key);
    const double fallback = e.fixedDefault ? parseNumber(QString::fromUtf16(e.fixedDefault)).value_or(0)
                                           : computedDefault;
    if (const std::optional<QString> value = stored(key))
        return parseNumber(*value).value_or(fallback);
    return fallback;
}

bool SettingsStore::flag(Key key) const
{
    const Entry &e = entry(key);
    const bool fallback = e.fixedDefault ? parseFlag(QString::fromUtf16(e.fixedDefault)).value_or(false) : false;
    if (const std::optional<QString> value = stored(key))
        return parseFlag(*value).value_or(fallback);
    return fallback;
}

void SettingsStore::write(Key key, const QString &value)
{
    m_settings->setValue(path(key), value);
}

void SettingsStore::setText(Key key, const QString &value)
{
    write(key, value);
}

void SettingsStore::setInteger(Key key, qint16 value)
{
    write(key, QString::number(value));
}

void SettingsStore::setNumber(Key key, double value)
{
    // As a single-precision number is written: whole values without a
    // fraction, others with up to seven significant digits.
    write(key, QString::number(double(float(value)), 'g', 7));
}

void SettingsStore::setFlag(Key key, bool value)
{
    write(key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

QList<SettingsStore::Row> SettingsStore::rows(Key key) const
{
    const Entry &e = entry(key);
    Q_ASSERT(e.form == Form::Rows);
    QList<Row> rows;
    m_settings->beginGroup(QString::fromUtf16(e.section));
    const int count = m_settings->beginReadArray(QString::fromUtf16(e.name));
    for (int i = 0; i < count; ++i) {
        m_settings->setArrayIndex(i);
        Row row;
        for (const QString &name : m_settings->childKeys())
            row.insert(name, m_settings->value(name));
        rows.append(row);
    }
    m_settings->endArray();
    m_settings->endGroup();
    return rows;
}

void SettingsStore::setRows(Key key, const QList<Row> &rows)
{
    const Entry &e = entry(key);
    Q_ASSERT(e.form == Form::Rows);
    const QString name = QString::fromUtf16(e.name);
    m_settings->beginGroup(QString::fromUtf16(e.section));
    // Rows beyond the new count must not outlive a shorter list.
    m_settings->remove(name);
    m_settings->beginWriteArray(name, int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        m_settings->setArrayIndex(i);
        for (auto value = rows.at(i).cbegin(); value != rows.at(i).cend(); ++value)
            m_settings->setValue(value.key(), value.value());
    }
    m_settings->endArray();
    m_settings->endGroup();
}

void SettingsStore::sync()
{
    m_settings->sync();
}
