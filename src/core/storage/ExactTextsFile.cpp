/*
 * Reads and writes the texts side file. attach parses lines through SideFileLines, finds each
 * line's book with a RecordKeyMatcher and stores the item pairs that pass BookTexts' checks into
 * the record's exact texts. savedBytes rebuilds the whole file from the books' exact texts, keyed
 * by the positions the save gives them. Both attachFile and savedBytes look for FileName in the
 * base folder.
 */
#include "core/storage/ExactTextsFile.h"

#include "core/storage/BookTexts.h"
#include "core/storage/RecordKey.h"
#include "core/storage/SideFileLines.h"

#include <QFile>

namespace ExactTextsFile {

namespace {

const QString Header = QStringLiteral("svazkovna-texts");
const QString BookTag = QStringLiteral("book");

// The position and the key items after the tag.
int keyFields()
{
    // Example: if keyItems held three items, this gives 4, and a line's first item number stands
    // at field 5, counting the tag as field 0.
    return 1 + int(RecordKey::keyItems().size());
}

SideFileLines::ReadResult readLines(QIODevice &device)
{
    return SideFileLines::read(device, Header, Version, MaxSize,
                               QStringLiteral("chybí záhlaví souboru přesných textů"));
}

} // namespace

QString attach(QIODevice &device, RecordArray<BookRecord> &books)
{
    const SideFileLines::ReadResult read = readLines(device);
    if (!read.ok)
        return read.line > 0 ? QStringLiteral("řádek %1: %2").arg(read.line).arg(read.problem) : read.problem;
    RecordKeyMatcher matcher(books);
    // Field 0 is the tag, followed by keyFields fields, so item pairs start at 1 + keyFields.
    // Whatever follows must be an even count of fields.
    const int first = 1 + keyFields();
    for (const SideFileLines::Line &line : read.lines) {
        const QStringList &fields = line.fields;
        // A line this program did not write names nothing it could trust.
        if (fields[0] != BookTag || fields.size() < first || (fields.size() - first) % 2 != 0)
            continue;
        RecordKey key;
        bool numeric = false;
        key.position = fields[1].toInt(&numeric);
        // A position that is not a number becomes -1 rather than the 0 that toInt returns on
        // failure.
        if (!numeric)
            key.position = -1;
        key.items = fields.mid(2, keyFields() - 1);
        const int book = matcher.find(key);
        if (book < 0)
            continue;
        BookRecord &record = books[book];
        for (qsizetype at = first; at + 1 < fields.size(); at += 2) {
            const int item = fields[at].toInt(&numeric);
            // Each pair is judged alone: a non-numeric item number, an item that keeps no exact
            // text, or a text longer than the item's maximum skips only that pair.
            if (!numeric || !BookTexts::keepsExactText(item) || fields[at + 1].size() > BookTexts::maxLength(item))
                continue;
            record.exact.set(item, fields[at + 1]);
        }
        // Runs after every pair of the line has been set.
        BookTexts::dropStale(record);
    }
    return {};
}

QString attachFile(BaseState &base)
{
    QFile file(base.folder + FileName);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return attach(file, base.books);
}

std::optional<QByteArray> savedBytes(const BaseState &base, const QVector<int> &savedIndexes)
{
    QByteArray out;
    for (int index = 0; index < base.books.count(); ++index) {
        const BookRecord &book = base.books[index];
        // Books with no exact text, beyond the index list, or left out of the save (-1) get no
        // line.
        if (book.exact.isEmpty() || index >= savedIndexes.size() || savedIndexes[index] < 0)
            continue;
        QStringList fields{BookTag, QString::number(savedIndexes[index])};
        fields += RecordKey::ofBook(book, savedIndexes[index]).items;
        bool any = false;
        for (int item : book.exact.items()) {
            // Only texts that BookTexts still confirms for the record are written; a book whose
            // texts all fail this check gets no line.
            if (!BookTexts::hasExactText(book, item))
                continue;
            fields << QString::number(item) << book.exact.text(item);
            any = true;
        }
        if (any)
            out += SideFileLines::entryLine(fields);
    }
    QFile existing(base.folder + FileName);
    // When there is nothing to write and no file exists, no file is created. When a file exists
    // but out is empty, the header alone is written, which empties the file.
    if (out.isEmpty() && !existing.exists())
        return std::nullopt;
    // A file a newer program wrote keeps what this one cannot read.
    if (existing.open(QIODevice::ReadOnly)) {
        // Reads at most 64 bytes of the first line. A matching header whose version number is
        // above Version leaves the file as it is.
        const QList<QByteArray> header = existing.readLine(64).trimmed().split(' ');
        if (header.size() == 2 && header[0] == Header.toUtf8() && header[1].toInt() > Version)
            return std::nullopt;
    }
    return SideFileLines::headerLine(Header, Version) + out;
}

} // namespace ExactTextsFile
