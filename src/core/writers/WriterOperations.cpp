#include "core/writers/WriterOperations.h"

#include "core/storage/Cp1250.h"
#include "core/writers/AuthorBookGroups.h"

#include <QHash>
#include <QSet>

#include <algorithm>

#include <cstring>

namespace WriterOperations {

namespace {

using TitleSlot = FixedText<50>;

// An empty slot, told without making its cleaned text: only NULs and blanks.
bool isBlank(const TitleSlot &slot)
{
    return std::all_of(slot.bytes.begin(), slot.bytes.end(), [](char c) { return c == '\0' || c == ' '; });
}

// Puts titles into one writer's slots 0–99: remembers the titles already
// there (lower-cased) and moves through the free slots in order, since a
// fill only ever takes slots, never frees one.
class TitleFiller {
public:
    explicit TitleFiller(WriterRecord &writer) : m_writer(writer)
    {
        for (int slot = 0; slot < FilledTitleSlots; ++slot) {
            const TitleSlot &title = m_writer.books[std::size_t(slot)];
            if (!isBlank(title))
                m_present.insert(Cp1250::toLower(CleanFixedBytes(title)));
        }
    }

    bool offer(const BookRecord &book)
    {
        const QByteArray title = CleanFixedBytes(book.title);
        // An empty title equals an empty slot, and with no empty slot left
        // it has nowhere to go: it is never added.
        if (title.isEmpty())
            return false;
        QByteArray key = Cp1250::toLower(title);
        if (m_present.contains(key))
            return false;
        while (m_next < FilledTitleSlots && !isBlank(m_writer.books[std::size_t(m_next)]))
            ++m_next;
        if (m_next >= FilledTitleSlots)
            return false;
        TitleSlot &slot = m_writer.books[std::size_t(m_next)];
        // The cleaned title is at most as wide as the slot; padded as SetFixed pads.
        std::memcpy(slot.bytes.data(), title.constData(), std::size_t(title.size()));
        std::memset(slot.bytes.data() + title.size(), ' ', TitleSlot::width - std::size_t(title.size()));
        m_present.insert(std::move(key));
        ++m_next;
        return true;
    }

private:
    WriterRecord &m_writer;
    QSet<QByteArray> m_present;
    int m_next = 0;
};

} // namespace

QString lowerText(QStringView text)
{
    QString lowered(text.size(), Qt::Uninitialized);
    QChar *out = lowered.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = text[i].toLower();
    return lowered;
}

bool isNameTaken(const RecordArray<WriterRecord> &writers, QStringView name)
{
    const QString wanted = lowerText(name);
    // The spare is an element like the others: upper bound included.
    for (int i = 0; i <= writers.upperBound(); ++i) {
        if (lowerText(CleanFixed(writers[i].name)) == wanted)
            return true;
    }
    return false;
}

int addWriter(RecordArray<WriterRecord> &writers, QStringView name)
{
    WriterRecord &writer = writers.spare();
    SetFixed(writer.name, name);
    for (TitleSlot &slot : writer.books)
        SetFixed(slot, u"");
    return writers.commitSpare();
}

QVector<TitleEntry> titleEntries(const WriterRecord &writer)
{
    QVector<TitleEntry> entries;
    for (int slot = 0; slot < WriterTitleSlots; ++slot) {
        QString text = CleanFixed(writer.books[std::size_t(slot)]);
        if (!text.isEmpty())
            entries.append({slot, std::move(text)});
    }
    return entries;
}

bool isSlotEmpty(const WriterRecord &writer, int slot)
{
    return isBlank(writer.books[std::size_t(slot)]);
}

int firstFreeSlot(const WriterRecord &writer)
{
    for (int slot = 0; slot < FilledTitleSlots; ++slot) {
        if (isSlotEmpty(writer, slot))
            return slot;
    }
    return -1;
}

int addTitle(WriterRecord &writer, QStringView title)
{
    const int slot = firstFreeSlot(writer);
    if (slot >= 0)
        SetFixed(writer.books[std::size_t(slot)], title);
    return slot;
}

void setTitle(WriterRecord &writer, int slot, QStringView title)
{
    if (slot < 0 || slot >= WriterTitleSlots)
        return;
    SetFixed(writer.books[std::size_t(slot)], title);
}

int fillWriterBooks(WriterRecord &writer, const RecordArray<BookRecord> &books)
{
    const QByteArray key = AuthorBookGroups::keyOf(writer.name);
    TitleFiller filler(writer);
    int added = 0;
    const int n = books.upperBound();
    for (int i = 0; i < n; ++i) {
        const BookRecord &book = books[i];
        if (AuthorBookGroups::keyOf(book.author) != key || isDeleted(book))
            continue;
        if (filler.offer(book))
            ++added;
    }
    return added;
}

int fillWriterBooks(WriterRecord &writer, const RecordArray<BookRecord> &books, const AuthorBookGroups &groups)
{
    const std::vector<int> &candidates = groups.booksOf(AuthorBookGroups::keyOf(writer.name));
    if (candidates.empty())
        return 0;
    TitleFiller filler(writer);
    int added = 0;
    for (int i : candidates) {
        if (filler.offer(books[i]))
            ++added;
    }
    return added;
}

UpdateOutcome updateWritersFromBooks(BaseState &base, const QStringList &authors,
                                     const std::vector<WriterListEntry> &rows, const ProgressFn &progress)
{
    UpdateOutcome outcome;
    const AuthorBookGroups groups(base.books);

    // The first row in list order answers for its lower-cased text; rows
    // made by this run join the look-up as they are made.
    QHash<QString, WriterListEntry> rowByKey;
    rowByKey.reserve(qsizetype(rows.size()) + authors.size());
    for (const WriterListEntry &row : rows) {
        const QString key = lowerText(row.text);
        if (!rowByKey.contains(key))
            rowByKey.insert(key, row);
    }

    const qsizetype total = authors.size();
    // Room for every author becoming a writer, so new writers never move
    // the array; pages never used are never touched.
    base.writers.reserve(std::size_t(base.writers.count() + total));
    for (qsizetype k = 0; k < total; ++k) {
        const QString &author = authors.at(k);
        const QString key = lowerText(author);
        auto found = rowByKey.constFind(key);
        WriterListEntry entry;
        if (found != rowByKey.constEnd()) {
            entry = *found;
        } else {
            // Only the name is assigned; the rest of the new record stays empty.
            SetFixed(base.writers.spare().name, author);
            entry = {author, base.writers.commitSpare()};
            rowByKey.insert(key, entry);
            outcome.newEntries.push_back(entry);
            ++outcome.added;
        }
        fillWriterBooks(base.writers[entry.record], base.books, groups);
        outcome.lastRecord = entry.record;
        outcome.lastText = entry.text;
        if (progress)
            progress(double(k + 1) * 100.0 / double(total));
    }
    return outcome;
}

int findTitleBook(const std::vector<BookListEntry> &rows, const RecordArray<BookRecord> &books,
                  const QString &title, const QString &writerName)
{
    const QString wanted = lowerText(title);
    int match = -1;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const BookListEntry &entry = rows[row];
        if (!books.isValidIndex(entry.record) || lowerText(entry.text) != wanted)
            continue;
        if (CleanFixed(books[entry.record].author) == writerName)
            match = int(row);
    }
    return match;
}

} // namespace WriterOperations
