/*
 * Imports books read from a file in two steps. prepare() turns each imported book into a record,
 * notes items that could not be stored whole, and checks duplicates against the base's undeleted
 * books and the file's earlier books, keeping the results as pending. apply() then saves any
 * covers into the base's cover folder and appends the pending records in file order. prepare() has
 * to come first; apply() empties the pending list, so a second apply() adds nothing until the next
 * prepare(). ImportSummary::text() renders what was counted for the user.
 */
#include "core/import/BookImport.h"

#include "core/import/DuplicateRule.h"
#include "core/items/ItemConversion.h"
#include "core/items/ItemNames.h"
#include "core/storage/BookTexts.h"
#include "core/storage/DeletionMark.h"
#include "core/storage/NoteText.h"
#include "core/storage/Numbers.h"
#include "core/storage/PictureFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// The progress callback is called, and can cancel, once every 512 books.
constexpr int ProgressEvery = 512;

// The number at the start of a text, as written; empty without one.
QString leadingDigits(const QString &text)
{
    // Leading zeros are skipped: "007 stran" gives "7", and "000" gives "0".
    static const QRegularExpression digits(QStringLiteral("^\\s*0*([0-9]+)"));
    const QRegularExpressionMatch match = digits.match(text);
    if (!match.hasMatch())
        return {};
    return match.captured(1);
}

// "2 z 3", "2/3" or "2": the volume and the count.
bool partNumbers(const QString &text, QString *volume, QString *count)
{
    // Accepts "2 z 3", "2/3", "2 of 3" or "2"; the count is empty when only the volume is given.
    static const QRegularExpression part(QStringLiteral("^\\s*([0-9]+)\\s*(?:(?:z|/|of)\\s*([0-9]+))?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = part.match(text);
    if (!match.hasMatch())
        return false;
    *volume = match.captured(1);
    *count = match.captured(2);
    // Each number may have at most two digits, so "123" is refused and the item is reported as
    // cut.
    return volume->size() <= 2 && count->size() <= 2;
}

bool isKnownPictureSuffix(const QString &suffix)
{
    static const QStringList known{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                   QStringLiteral("gif"), QStringLiteral("bmp"), QStringLiteral("webp")};
    return known.contains(suffix);
}

QString titleOf(const BookRecord &record)
{
    return BookTexts::text(record, Item::Title);
}

} // namespace

BookImport::BookImport(const BaseState &base, Duplicates duplicates) : m_base(base), m_duplicates(duplicates) {}

void BookImport::storeItems(BookRecord &record, const ImportedBook &imported, QStringList *cutItems) const
{
    for (int item = 0; item < Item::Count; ++item) {
        const QString text = imported.book.item(item);
        if (text.isEmpty() || item == Item::CoverImage)
            continue;
        bool kept = true;
        switch (item) {
        case Item::Pages: {
            ItemConversion::store(record, item, text);
            // Kept only when the stored page count prints as the text's leading digits; a text
            // without digits, or a number the field stores differently, resets pages to 0.
            kept = !leadingDigits(text).isEmpty() && QString::number(record.pages) == leadingDigits(text);
            if (!kept)
                record.pages = 0;
            break;
        }
        case Item::Rating: {
            const qint16 rating = ItemConversion::ratingFromEntry(text);
            // Any rating outside 1..9 is stored as 0 and reported.
            kept = rating >= 1 && rating <= 9;
            record.rating = kept ? rating : 0;
            break;
        }
        case Item::Part: {
            QString volume;
            QString count;
            kept = partNumbers(text, &volume, &count);
            if (kept)
                ItemConversion::storePart(record, volume, count);
            break;
        }
        case Item::Note: {
            const QString note = NoteText::noteForRecord(text);
            ItemConversion::store(record, item, note);
            // The stored text is compared after NFC normalization and trimming, so only a real
            // loss, such as a cut to the field width, counts as cut.
            kept = BookTexts::text(record, item) == note.normalized(QString::NormalizationForm_C).trimmed();
            break;
        }
        default: {
            QString oneLine = text;
            // Every item other than the note is one line, so line breaks become spaces before
            // storing.
            oneLine.replace(u'\n', u' ');
            ItemConversion::store(record, item, oneLine);
            kept = BookTexts::text(record, item) == oneLine.normalized(QString::NormalizationForm_C).trimmed();
            break;
        }
        }
        if (!kept)
            cutItems->append(itemName(item));
    }
}

bool BookImport::prepare(const ImportedFile &file, const Progress &progress)
{
    m_pending.clear();
    m_summary = ImportSummary();
    m_summary.unreadable = file.problems;
    m_summary.duplicatesAdded = m_duplicates == Duplicates::Add;

    DuplicateIndex seen;
    // Undeleted base books take their own indexes; new books take indexes after them, so
    // duplicates within the file are found as well.
    seen.reserve(m_base.books.count() + file.books.size());
    for (int i = 0; i < m_base.books.count(); ++i) {
        if (!isDeleted(m_base.books[i]))
            seen.add(DuplicateRule::identity(m_base.books[i]), i);
    }

    const int total = int(file.books.size());
    m_pending.reserve(std::size_t(total));
    for (int i = 0; i < total; ++i) {
        // A false answer drops everything prepared; since nothing has been applied, the base stays
        // as it was.
        if (progress && i % ProgressEvery == 0 && !progress(i, total)) {
            m_pending.clear();
            m_summary = ImportSummary();
            m_summary.cancelled = true;
            return false;
        }
        const ImportedBook &imported = file.books.at(i);
        Pending pending;
        pending.line = imported.line;
        QStringList cutItems;
        storeItems(pending.record, imported, &cutItems);
        // A title that reads as the deletion mark would drop the book at the
        // next save; the book keeps it in brackets instead.
        if (DeletionMark::keepBook(pending.record))
            cutItems.append(itemName(Item::Title));

        const DuplicateRule::Identity identity = DuplicateRule::identity(pending.record);
        // A duplicate is listed in both modes but skipped only under Skip; under Add it also joins
        // `seen`, so later copies of it match too.
        if (seen.match(identity) >= 0) {
            m_summary.duplicates.append({imported.line, titleOf(pending.record), {}});
            if (m_duplicates == Duplicates::Skip)
                continue;
        }
        seen.add(identity, m_base.books.count() + int(m_pending.size()));
        if (!cutItems.isEmpty())
            m_summary.cut.append({imported.line, titleOf(pending.record), cutItems.join(QStringLiteral(", "))});
        if (!imported.cover.isEmpty()) {
            pending.cover = imported.cover;
            // Lowercased so "JPG" matches the known suffixes.
            pending.coverSuffix = imported.coverSuffix.toLower();
        }
        m_pending.push_back(std::move(pending));
    }
    if (progress)
        progress(total, total);
    m_summary.added = int(m_pending.size());
    return true;
}

QString BookImport::keepCover(const QString &folder, const Pending &pending, int *counter)
{
    // An unknown suffix is reported and no file is written; the book is still added without a
    // cover.
    if (!isKnownPictureSuffix(pending.coverSuffix)) {
        m_summary.covers.append({pending.line, titleOf(pending.record), QStringLiteral("neznámý druh obrázku")});
        return {};
    }
    if (!QDir().mkpath(folder)) {
        m_summary.covers.append({pending.line, titleOf(pending.record), QStringLiteral("složku obálek nelze vytvořit")});
        return {};
    }
    // Names of our own: nothing the file says chooses where a cover goes,
    // and no picture already in the folder is replaced.
    QString name;
    // The counter runs through one apply() call from 0, so the first cover becomes
    // "import-000001.jpg", and any name already in the folder is skipped.
    do {
        name = QStringLiteral("import-%1.%2").arg(++*counter, 6, 10, QLatin1Char('0')).arg(pending.coverSuffix);
    } while (QFileInfo::exists(folder + name));
    QSaveFile out(folder + name);
    // QSaveFile puts the picture in place only on commit; any failure is reported with its error
    // text.
    if (!out.open(QIODevice::WriteOnly) || out.write(pending.cover) != pending.cover.size() || !out.commit()) {
        m_summary.covers.append({pending.line, titleOf(pending.record), out.errorString()});
        return {};
    }
    return name;
}

QList<int> BookImport::apply(BaseState &base)
{
    QList<int> added;
    added.reserve(qsizetype(m_pending.size()));
    const QString coverFolder = PictureFolder::covers(base.folder).folder();
    int coverCounter = 0;
    base.books.reserve(std::size_t(base.books.count()) + m_pending.size());
    for (Pending &pending : m_pending) {
        // With no cover folder, covers are skipped without an entry in the summary.
        if (!pending.cover.isEmpty() && !coverFolder.isEmpty()) {
            const QString name = keepCover(coverFolder, pending, &coverCounter);
            if (!name.isEmpty())
                SetFixed(pending.record.coverImage, name);
        }
        added.append(base.books.append(pending.record));
    }
    m_pending.clear();
    return added;
}

QString ImportSummary::text() const
{
    if (cancelled)
        return QStringLiteral("Import byl zrušen; báze zůstala beze změny.");
    QStringList lines;
    lines << QStringLiteral("Přidáno knih: %1").arg(added);
    if (!duplicates.isEmpty()) {
        // The heading depends on whether duplicates were added or skipped; the lines below list
        // them in either case.
        lines << (duplicatesAdded ? QStringLiteral("Přidáno, přestože už v bázi jsou: %1").arg(duplicates.size())
                                  : QStringLiteral("Přeskočeno jako duplicity: %1").arg(duplicates.size()));
        for (const Entry &entry : duplicates)
            lines << QStringLiteral("  řádek %1: %2").arg(entry.line).arg(entry.title);
    }
    if (!cut.isEmpty()) {
        lines << QStringLiteral("Texty zkrácené na šířku položky: %1").arg(cut.size());
        for (const Entry &entry : cut)
            lines << QStringLiteral("  řádek %1: %2 (%3)").arg(entry.line).arg(entry.title, entry.detail);
    }
    if (!covers.isEmpty()) {
        lines << QStringLiteral("Obálky, které nešlo uložit: %1").arg(covers.size());
        for (const Entry &entry : covers)
            lines << QStringLiteral("  řádek %1: %2 (%3)").arg(entry.line).arg(entry.title, entry.detail);
    }
    if (!unreadable.isEmpty()) {
        lines << QStringLiteral("Nepřečtené řádky: %1").arg(unreadable.size());
        for (const ImportProblem &problem : unreadable)
            lines << QStringLiteral("  řádek %1: %2").arg(problem.line).arg(problem.reason);
    }
    return lines.join(u'\n');
}
