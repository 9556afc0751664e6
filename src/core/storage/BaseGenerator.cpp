/*
 * Builds a complete synthetic base from a seeded splitmix64 stream: fill draws every field of the
 * books and writers from below() and pick() over fixed Czech word lists, and writeBase writes the
 * result through the same header, items and record-file writers a real save uses. Every value
 * comes from one sequence of next() calls, so the output depends on the seed and on the exact
 * order and number of draws; adding, removing or reordering a single draw changes every record
 * after it.
 */
#include "core/storage/BaseGenerator.h"

#include "core/items/ItemNames.h"
#include "core/storage/AtomicFile.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/BaseLoader.h"
#include "core/storage/Cp1250.h"
#include "core/storage/Numbers.h"
#include "core/storage/PartNumber.h"

#include <QDir>

namespace {

// The check character of an ISBN-10 whose first nine digits are given.
QString isbn10CheckDigit(const QString &nineDigits)
{
    // Weights run from 10 for the first digit down to 2 for the ninth. For "800000000" the sum is
    // 80, 80 % 11 is 3, and the check is 11 - 3 = 8.
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (10 - i) * nineDigits.at(i).digitValue();
    // The outer % 11 turns a remainder of 0 into check 0 rather than 11; a check of 10 is written
    // as X.
    const int check = (11 - sum % 11) % 11;
    return check == 10 ? QStringLiteral("X") : QString::number(check);
}

QStringList words(const char16_t *text)
{
    // Each list is written as one '|'-separated literal; the static locals below split it once, on
    // first use.
    return QString::fromUtf16(text).split(u'|');
}

const QStringList &firstNames()
{
    static const QStringList list = words(
        u"Jan|Petr|Jiří|Karel|Božena|Věra|Ludvík|Jaroslav|Milan|Bohumil|Alena|Zdeněk|Vítězslav|Ivan|"
        u"Ota|Josef|Eliška|Jitka|Šárka|Radka|Ondřej|Tomáš|Václav|Kateřina|Marie|Jana|Lucie|Hana|Čeněk|Řehoř");
    return list;
}

const QStringList &lastNames()
{
    static const QStringList list = words(
        u"Novák|Čapek|Hašek|Němcová|Hrabal|Kundera|Škvorecký|Seifert|Neruda|Erben|Mácha|Žák|Klíma|"
        u"Vančura|Olbracht|Poláček|Štorch|Jirásek|Holan|Hrubín|Fuks|Lustig|Řezáč|Šiktanc|Dyk|Čep|"
        u"Havel|Kohout|Procházka|Dvořák|Černý|Kučera|Veselý|Horák|Marek|Pospíšil|Hájek|Jelínek|Růžička|Beneš");
    return list;
}

const QStringList &titleWords()
{
    static const QStringList list = words(
        u"Babička|Válka|s|mloky|Osudy|dobrého|vojáka|Švejka|Ostře|sledované|vlaky|Žert|Zbabělci|Máj|"
        u"Kytice|Povídky|malostranské|Krakatit|Bílá|nemoc|Obsluhoval|jsem|anglického|krále|Stín|"
        u"kapradiny|Noc|a|den|Příliš|hlučná|samota|Čas|růží|Údolí|včel|Spalovač|mrtvol|Modlitba|pro|"
        u"Kateřinu|Horovitzovou|Saturnin|Dědeček|automobil|Rozmarné|léto|Markéta|Lazarová|Řeka|ticha");
    return list;
}

const QStringList &publishers()
{
    static const QStringList list = words(
        u"Odeon|Albatros|Mladá fronta|Československý spisovatel|Academia|Argo|Host|Paseka|Vyšehrad|"
        u"Práce|Svoboda|Melantrich|Atlantis|Euromedia|Torst|Votobia");
    return list;
}

const QStringList &genres()
{
    static const QStringList list = words(
        u"Román|Povídky|Poezie|Drama|Sci-fi|Detektivka|Fantasy|Pohádky|Cestopis|Životopis|Historický román|"
        u"Humor|Horor|Literatura faktu|Dobrodružný román");
    return list;
}

const QStringList &languages()
{
    static const QStringList list = words(u"čeština|slovenština|angličtina|němčina|francouzština|ruština|polština");
    return list;
}

const QStringList &places()
{
    static const QStringList list = words(u"Praha|Brno|Ostrava|Plzeň|Olomouc|Liberec|Hradec Králové|České Budějovice|Litomyšl");
    return list;
}

const QStringList &bindings()
{
    static const QStringList list = words(u"vázaná|brožovaná|kroužková|kožená|plátěná");
    return list;
}

} // namespace

BaseGenerator::BaseGenerator(const Options &options)
    : m_options(options), m_state(options.seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull)
{
}

quint64 BaseGenerator::next()
{
    // splitmix64: portable, so the same seed gives the same base everywhere.
    quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int BaseGenerator::below(int bound)
{
    // A bound of zero or below returns 0 without advancing the state, so it does not shift later
    // draws.
    return bound <= 0 ? 0 : int(next() % quint64(bound));
}

const QString &BaseGenerator::pick(const QStringList &list)
{
    // The index is the next value modulo the list size, so every entry can be chosen.
    return list.at(below(int(list.size())));
}

QString BaseGenerator::authorName(int index)
{
    // A name derived from the index, so a base has a known number of
    // distinct authors; every 17th spelling differs only in letter case.
    const QStringList &first = firstNames();
    const QStringList &last = lastNames();
    // With 40 surnames and 30 first names there are 1200 plain names. Index 41 gives "Čapek Petr";
    // index 1201 gives "Čapek Jan" with the suffix " 1", so names stay distinct beyond 1200.
    const int pairs = int(first.size() * last.size());
    QString name = last.at(index % last.size()) + u' ' + first.at((index / last.size()) % first.size());
    if (index >= pairs)
        name += u' ' + NumberText(index / pairs);
    return name;
}

QString BaseGenerator::sentence(int maxLength)
{
    QString text;
    // The target length lies in 1..maxLength; words are added until it is reached, and left() cuts
    // off the overshoot of the last word, so the text never exceeds maxLength.
    const int target = 1 + below(maxLength);
    while (text.size() < target) {
        if (!text.isEmpty())
            text += u' ';
        text += pick(titleWords());
    }
    return text.left(maxLength);
}

void BaseGenerator::fill(BaseState &base)
{
    base.header = newHeader(QStringLiteral("Generovaná knihovna"), QStringLiteral("Zkušební Čtenář"));
    // All 26 items are made visible, matching the items file writeBase writes.
    base.VisibleItems.reset(Item::Count);
    for (int item = 0; item < Item::Count; ++item)
        base.VisibleItems.append(item);

    const int books = std::max(0, m_options.books);
    // One author per ten books, at least one: 250 books share 25 author names, so many books have
    // the same author.
    const int authors = std::max(1, books / 10);
    base.books.reset(std::size_t(books));
    for (int i = 0; i < books; ++i) {
        BookRecord &b = base.books.spare();
        // On average a tenth of the books keep only the fields set before the sparse test below.
        const bool sparse = below(10) == 0; // some books leave fields unassigned
        QString author = authorName(below(authors));
        if (below(17) == 0)
            author = author.toUpper();
        SetFixed(b.title, sentence(50));
        SetFixed(b.author, author);
        SetFixed(b.publisher, pick(publishers()));
        SetFixed(b.genre, pick(genres()));
        SetFixed(b.language, pick(languages()));
        // Years run from 1850 to 2024, ratings from 0 to 9.
        SetFixed(b.year, NumberText(1850 + below(175)));
        b.rating = qint16(below(10));
        {
            // A Czech ISBN-10 with its check digit, so that a generated base
            // passes the ISBN check like a real one.
            const QString publisherPart = QStringLiteral("%1").arg(below(100), 2, 10, QLatin1Char('0'));
            // Two publisher digits and five title digits, after the "80" prefix, make the nine
            // digits the check is computed over.
            const QString titlePart = QStringLiteral("%1%2").arg(below(10000), 4, 10, QLatin1Char('0')).arg(below(10));
            SetFixed(b.isbn, QStringLiteral("80-%1-%2-%3")
                                 .arg(publisherPart, titlePart, isbn10CheckDigit(QStringLiteral("80") + publisherPart + titlePart)));
        }
        // The first argument lies in 1–3 and the second in 3–5, so the first never exceeds the
        // second.
        b.part = EncodePart(1 + below(3), 3 + below(3));
        if (!sparse) {
            SetFixed(b.collection, QStringLiteral("Edice ") + pick(titleWords()));
            SetFixed(b.translator, authorName(below(authors)));
            SetFixed(b.editionNumber, NumberText(1 + below(12)));
            SetFixed(b.note, sentence(1024));
            if (below(4) == 0)
                SetFixed(b.coverImage, QStringLiteral("obalka%1.jpg").arg(i));
            b.pages = qint16(40 + below(900));
            SetFixed(b.originalTitle, sentence(50));
            SetFixed(b.editor, authorName(below(authors)));
            SetFixed(b.seriesName, QStringLiteral("Řada ") + pick(titleWords()));
            SetFixed(b.coverAuthor, authorName(below(authors)));
            SetFixed(b.illustrator, authorName(below(authors)));
            SetFixed(b.originalPublisher, pick(publishers()));
            SetFixed(b.placeOfPublication, pick(places()));
            SetFixed(b.shelfMark, QStringLiteral("S-%1").arg(below(1000)));
            SetFixed(b.accessionNumber, NumberText(below(100000)));
            SetFixed(b.binding, pick(bindings()));
            const int copies = below(4);
            if (copies > 0)
                b.copies = Cp1250::encode(QStringLiteral("%1 ks").arg(copies) + QString(below(20), u'.'));
        }
        base.books.commitSpare();
    }

    const int writers = std::max(0, m_options.writers);
    // Writer i is named authorName(i), so writer names are distinct, and book authors drawn from
    // the first books/10 indexes match writers' names when there are enough writers.
    base.writers.reset(std::size_t(writers));
    for (int i = 0; i < writers; ++i) {
        WriterRecord &w = base.writers.spare();
        SetFixed(w.name, authorName(i));
        SetFixed(w.lifeDates, QStringLiteral("%1–%2").arg(1800 + below(150)).arg(1870 + below(150)));
        SetFixed(w.note, sentence(1024));
        const int titles = below(12);
        // Up to 11 titles fill the writer's book slots, starting from the first.
        for (int t = 0; t < titles; ++t)
            SetFixed(w.books[std::size_t(t)], sentence(50));
        if (below(3) == 0)
            SetFixed(w.photo, QStringLiteral("foto%1.jpg").arg(i));
        base.writers.commitSpare();
    }
}

bool BaseGenerator::writeBase(const QString &folder, QString *error)
{
    // The base is built in memory first; only then is anything created on disk.
    BaseState base;
    fill(base);
    base.folder = withTrailingSeparator(folder);
    // mkpath also succeeds when the folder already exists, so an existing folder is written into.
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("Složku %1 nelze vytvořit.").arg(folder);
        return false;
    }
    QVector<qint32> items;
    for (int item = 0; item < Item::Count; ++item)
        items.append(item);
    const auto fail = [error](const QString &file) {
        *error = QStringLiteral("Soubor %1 nelze zapsat.").arg(file);
        return false;
    };
    // Header and items are written one at a time before the record files; each failure names the
    // file being written, and any record-file failure is reported as base.svd.
    if (writeFileAtomically(base.folder + BaseFiles::HeaderFile, headerBytes(base.header)).failed())
        return fail(BaseFiles::HeaderFile);
    if (writeFileAtomically(base.folder + BaseFiles::ItemsFile, visibleItemsBytes(items)).failed())
        return fail(BaseFiles::ItemsFile);
    if (BaseLoader::saveRecordFiles(base).failed())
        return fail(BaseFiles::BookFile);
    return true;
}
