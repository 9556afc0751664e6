#include "core/lookup/LookupSources.h"

#include <QSettings>

QString LookupSource::kindText(Kind kind)
{
    return kind == Kind::OpenLibrary ? QStringLiteral("openlibrary") : QStringLiteral("z3950");
}

bool LookupSource::kindFromText(const QString &text, Kind *kind)
{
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

namespace {

const QString Group = QStringLiteral("Lookup");
const QString Array = QStringLiteral("Sources");

} // namespace

QList<LookupSource> defaults()
{
    using Kind = LookupSource::Kind;
    return {
        {QStringLiteral("Souborný katalog ČR"), Kind::Z3950, QStringLiteral("aleph.nkp.cz"), 9991,
         QStringLiteral("SKC-UTF"), true},
        {QStringLiteral("Národní knihovna ČR"), Kind::Z3950, QStringLiteral("aleph.nkp.cz"), 9991,
         QStringLiteral("NKC-UTF"), true},
        {QStringLiteral("Open Library"), Kind::OpenLibrary, QStringLiteral("openlibrary.org"), 443, QString(), true},
    };
}

QList<LookupSource> load(QSettings &settings)
{
    settings.beginGroup(Group);
    const bool seeded = settings.contains(QStringLiteral("Seeded"));
    QList<LookupSource> sources;
    const int count = settings.beginReadArray(Array);
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        LookupSource source;
        source.name = settings.value(QStringLiteral("Name")).toString();
        source.host = settings.value(QStringLiteral("Host")).toString();
        source.database = settings.value(QStringLiteral("Database")).toString();
        bool portOk = false;
        source.port = settings.value(QStringLiteral("Port")).toInt(&portOk);
        source.enabled = settings.value(QStringLiteral("Enabled"), true).toBool();
        const bool kindOk = LookupSource::kindFromText(settings.value(QStringLiteral("Kind")).toString(), &source.kind);
        if (kindOk && portOk && problem(source).isEmpty())
            sources.append(source);
    }
    settings.endArray();
    settings.endGroup();
    // A list the user emptied stays empty; only a store that never held one
    // gets the seeded sources.
    return seeded ? sources : defaults();
}

void save(QSettings &settings, const QList<LookupSource> &sources)
{
    settings.beginGroup(Group);
    settings.remove(Array);
    settings.setValue(QStringLiteral("Seeded"), true);
    settings.beginWriteArray(Array, int(sources.size()));
    for (int i = 0; i < sources.size(); ++i) {
        const LookupSource &source = sources.at(i);
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("Name"), source.name);
        settings.setValue(QStringLiteral("Kind"), LookupSource::kindText(source.kind));
        settings.setValue(QStringLiteral("Host"), source.host);
        settings.setValue(QStringLiteral("Port"), source.port);
        settings.setValue(QStringLiteral("Database"), source.database);
        settings.setValue(QStringLiteral("Enabled"), source.enabled);
    }
    settings.endArray();
    settings.endGroup();
}

QList<LookupSource> chosen(const QList<LookupSource> &sources, const QString &name)
{
    QList<LookupSource> result;
    for (const LookupSource &source : sources) {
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
        if (!(c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u':' || c == u'[' || c == u']'))
            return QStringLiteral("Adresa serveru zdroje „%1“ smí obsahovat jen písmena, číslice, tečky a "
                                  "pomlčky.")
                .arg(source.name);
    }
    if (source.port < 1 || source.port > 65535)
        return QStringLiteral("Port zdroje „%1“ musí být číslo od 1 do 65535.").arg(source.name);
    if (source.kind == LookupSource::Kind::Z3950 && source.database.trimmed().isEmpty())
        return QStringLiteral("Zdroj „%1“ nemá jméno databáze.").arg(source.name);
    return {};
}

} // namespace LookupSources
