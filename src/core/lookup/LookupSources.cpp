/*
 * Converts lookup sources to and from rows of the settings store, and also supplies the seeded
 * list, the selection of sources for one lookup and the check of a single source. load and save
 * share the column names Name, Kind, Host, Port, Database and Enabled. save also marks the store
 * as seeded, after which load stops supplying defaults. problem serves both load, which drops
 * unusable rows, and the lookup service, which refuses to contact such a source.
 */
#include "core/lookup/LookupSources.h"

#include "core/settings/SettingsStore.h"

QString LookupSource::kindText(Kind kind)
{
    return kind == Kind::OpenLibrary ? QStringLiteral("openlibrary") : QStringLiteral("z3950");
}

bool LookupSource::kindFromText(const QString &text, Kind *kind)
{
    // Trimming and lowering let " Z3950 " or "OpenLibrary" match; unknown text returns false and
    // leaves *kind unchanged.
    const QString lowered = text.trimmed().toLower();
    if (lowered == QStringLiteral("z3950")) {
        *kind = Kind::Z3950;
        return true;
    }
    if (lowered == QStringLiteral("openlibrary")) {
        *kind = Kind::OpenLibrary;
        return true;
    }
    return false;
}

namespace LookupSources {

using Key = SettingsStore::Key;

QList<LookupSource> defaults()
{
    using Kind = LookupSource::Kind;
    // The two catalogue entries share host and port and differ only in their database.
    return {
        {QStringLiteral("Souborný katalog ČR"), Kind::Z3950, QStringLiteral("aleph.nkp.cz"), 9991,
         QStringLiteral("SKC-UTF"), true},
        {QStringLiteral("Národní knihovna ČR"), Kind::Z3950, QStringLiteral("aleph.nkp.cz"), 9991,
         QStringLiteral("NKC-UTF"), true},
        {QStringLiteral("Open Library"), Kind::OpenLibrary, QStringLiteral("openlibrary.org"), 443, QString(), true},
    };
}

QList<LookupSource> load(const SettingsStore &settings)
{
    // A list the user emptied stays empty; only a store that never held one
    // gets the seeded sources.
    if (!settings.stored(Key::LookupSeeded))
        return defaults();
    QList<LookupSource> sources;
    for (const SettingsStore::Row &row : settings.rows(Key::LookupSources)) {
        LookupSource source;
        source.name = row.value(QStringLiteral("Name")).toString();
        source.host = row.value(QStringLiteral("Host")).toString();
        source.database = row.value(QStringLiteral("Database")).toString();
        bool portOk = false;
        // A missing or non-numeric port fails toInt and drops the row below, rather than keeping
        // port 0.
        source.port = row.value(QStringLiteral("Port")).toInt(&portOk);
        // A row without Enabled counts as enabled.
        source.enabled = row.value(QStringLiteral("Enabled"), true).toBool();
        const bool kindOk = LookupSource::kindFromText(row.value(QStringLiteral("Kind")).toString(), &source.kind);
        // A row is kept only when its kind, its port and the full check all pass; since save
        // writes only what it is given, dropped rows are lost on the next save.
        if (kindOk && portOk && problem(source).isEmpty())
            sources.append(source);
    }
    return sources;
}

void save(SettingsStore &settings, const QList<LookupSource> &sources)
{
    QList<SettingsStore::Row> rows;
    for (const LookupSource &source : sources) {
        rows.append({{QStringLiteral("Name"), source.name},
                     {QStringLiteral("Kind"), LookupSource::kindText(source.kind)},
                     {QStringLiteral("Host"), source.host},
                     {QStringLiteral("Port"), source.port},
                     {QStringLiteral("Database"), source.database},
                     {QStringLiteral("Enabled"), source.enabled}});
    }
    // Set even for an empty list, so a list the user emptied later loads as empty rather than as
    // the defaults.
    settings.setText(Key::LookupSeeded, QStringLiteral("true"));
    settings.setRows(Key::LookupSources, rows);
}

QList<LookupSource> chosen(const QList<LookupSource> &sources, const QString &name)
{
    QList<LookupSource> result;
    for (const LookupSource &source : sources) {
        // An empty name selects by the enabled flag; a name selects regardless of that flag, e.g.
        // "open library" matches "Open Library".
        if (name.isEmpty() ? source.enabled : source.name.compare(name, Qt::CaseInsensitive) == 0)
            result.append(source);
    }
    return result;
}

QString problem(const LookupSource &source)
{
    if (source.name.trimmed().isEmpty())
        return QStringLiteral("Zdroj nemá jméno.");
    if (source.host.trimmed().isEmpty())
        return QStringLiteral("Zdroj „%1“ nemá adresu serveru.").arg(source.name);
    // A host is a name or an address, never a path or a URL with parts.
    for (QChar c : source.host) {
        // isLetterOrNumber also accepts non-ASCII letters; colons and brackets let an address such
        // as "[::1]" through, while a slash or a space is refused.
        if (!(c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u':' || c == u'[' || c == u']'))
            return QStringLiteral("Adresa serveru zdroje „%1“ smí obsahovat jen písmena, číslice, tečky a "
                                  "pomlčky.")
                .arg(source.name);
    }
    if (source.port < 1 || source.port > 65535)
        return QStringLiteral("Port zdroje „%1“ musí být číslo od 1 do 65535.").arg(source.name);
    // Only a Z39.50 source needs a database.
    if (source.kind == LookupSource::Kind::Z3950 && source.database.trimmed().isEmpty())
        return QStringLiteral("Zdroj „%1“ nemá jméno databáze.").arg(source.name);
    return {};
}

} // namespace LookupSources
