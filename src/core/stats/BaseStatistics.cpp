#include "core/stats/BaseStatistics.h"

#include "core/storage/Cp1250.h"
#include "core/storage/CzechCollator.h"
#include "core/storage/Numbers.h"

#include <QCollatorSortKey>
#include <QHash>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Counts the books of each distinct text of one item, letter case aside,
// keeping the spelling met first. Works on the cp1250 bytes so that a text
// is decoded once per distinct value, not once per book.
class TextCounter {
public:
    template <std::size_t N>
    void add(const FixedText<N> &field)
    {
        // The visible value (NULs dropped, trailing spaces cut) and its
        // lower-cased key, built on the stack: most books add to a known
        // entry and allocate nothing.
        std::array<char, N> spelling;
        std::array<char, N> key;
        qsizetype length = 0;
        qsizetype visible = 0;
        for (char byte : field.bytes) {
            if (byte == '\0')
                continue;
            spelling[std::size_t(length)] = byte;
            key[std::size_t(length)] = Cp1250::toLower(byte);
            ++length;
            if (byte != ' ')
                visible = length;
        }
        const QByteArray lookup = QByteArray::fromRawData(key.data(), visible);
        auto found = m_counts.find(lookup);
        if (found != m_counts.end()) {
            ++found->books;
            return;
        }
        m_counts.insert(QByteArray(key.data(), visible), {QByteArray(spelling.data(), visible), 1});
    }

    struct Entry {
        QByteArray spelling;
        int books = 0;
    };
    const QHash<QByteArray, Entry> &counts() const { return m_counts; }
    int named() const { return int(m_counts.size()) - (m_counts.contains(QByteArray()) ? 1 : 0); }

private:
    QHash<QByteArray, Entry> m_counts;
};

BaseStatistics::Row rowOf(const TextCounter::Entry &entry)
{
    const QString text = Cp1250::decode(entry.spelling);
    return {text.isEmpty() ? BaseStatistics::Unnamed : text, text, entry.books};
}

// Every distinct text, in Czech order, the books without one last.
BaseStatistics::Table byName(int item, const TextCounter &counter)
{
    BaseStatistics::Table table{item, {}};
    std::vector<std::pair<QCollatorSortKey, BaseStatistics::Row>> named;
    BaseStatistics::Row unnamed;
    const QCollator &collator = czechCollator();
    for (const TextCounter::Entry &entry : counter.counts()) {
        BaseStatistics::Row row = rowOf(entry);
        if (row.value.isEmpty())
            unnamed = row;
        else
            named.emplace_back(collator.sortKey(row.value), row);
    }
    std::stable_sort(named.begin(), named.end(), [](const auto &a, const auto &b) {
        const int order = a.first.compare(b.first);
        return order != 0 ? order < 0 : a.second.value < b.second.value;
    });
    for (auto &entry : named)
        table.rows.append(std::move(entry.second));
    if (unnamed.books > 0)
        table.rows.append(unnamed);
    return table;
}

// The `count` texts with the most books; only the ones tied at the edge of
// the table go to the collator, so a base of many authors stays quick.
BaseStatistics::Table mostBooks(int item, const TextCounter &counter, int count)
{
    BaseStatistics::Table table{item, {}};
    std::vector<const TextCounter::Entry *> entries;
    entries.reserve(std::size_t(counter.counts().size()));
    for (const TextCounter::Entry &entry : counter.counts()) {
        if (!entry.spelling.isEmpty())
            entries.push_back(&entry);
    }
    std::sort(entries.begin(), entries.end(), [](auto *a, auto *b) { return a->books > b->books; });
    if (entries.size() > std::size_t(count)) {
        // Everything with as many books as the last place that is shown.
        const int edge = entries[std::size_t(count) - 1]->books;
        const auto end = std::find_if(entries.begin() + count, entries.end(),
                                      [edge](auto *entry) { return entry->books < edge; });
        entries.erase(end, entries.end());
    }
    std::vector<std::pair<QCollatorSortKey, BaseStatistics::Row>> rows;
    rows.reserve(entries.size());
    const QCollator &collator = czechCollator();
    for (const TextCounter::Entry *entry : entries) {
        BaseStatistics::Row row = rowOf(*entry);
        rows.emplace_back(collator.sortKey(row.value), row);
    }
    const auto first = [](const auto &a, const auto &b) {
        if (a.second.books != b.second.books)
            return a.second.books > b.second.books;
        const int order = a.first.compare(b.first);
        return order != 0 ? order < 0 : a.second.value < b.second.value;
    };
    const std::size_t shown = std::min(rows.size(), std::size_t(count));
    std::partial_sort(rows.begin(), rows.begin() + qsizetype(shown), rows.end(), first);
    for (std::size_t i = 0; i < shown; ++i)
        table.rows.append(std::move(rows[i].second));
    return table;
}

// The year a book was published, read as the older program reads numbers
// (blanks skipped, digits up to the first other character); 0 for none.
int yearOf(const FixedText<4> &year)
{
    int value = 0;
    for (char byte : year.bytes) {
        if (byte == ' ' || byte == '\0' || byte == '\t')
            continue;
        if (byte < '0' || byte > '9')
            break;
        value = value * 10 + (byte - '0');
    }
    return value;
}

// The text of an item as the tables group it: visible value, lower case.
QByteArray groupKey(const BookRecord &book, int item)
{
    return Cp1250::toLower(CleanFixedBytes(textItemBytes(book, item)));
}

} // namespace

QVector<int> BaseStatistics::booksOf(const BaseState &base, const Table &table, const Row &row)
{
    const bool unnamed = row.value.isEmpty();
    const QByteArray key = Cp1250::toLower(Cp1250::encode(row.value));
    const int number = unnamed ? 0 : row.value.toInt();
    const auto belongs = [&](const BookRecord &book) {
        switch (table.item) {
        case 5:
            return yearOf(book.year) / 10 == number / 10;
        case 6:
            return unnamed ? (book.rating < 1 || book.rating > 9) : book.rating == number;
        default:
            return groupKey(book, table.item) == key;
        }
    };
    QVector<int> books;
    for (int i = 0; i < base.books.upperBound(); ++i) {
        if (!isDeleted(base.books[i]) && belongs(base.books[i]))
            books.append(i);
    }
    return books;
}

BaseStatistics BaseStatistics::of(const BaseState &base)
{
    BaseStatistics stats;
    TextCounter genres, languages, authors, publishers;
    // Books per decade (year / 10) of a four-digit year; decade 0 for no year.
    std::vector<int> decades(1000, 0);
    std::array<int, 10> ratings{};
    qint64 ratingSum = 0;

    for (const BookRecord &book : base.books) {
        if (isDeleted(book))
            continue;
        ++stats.books;
        if (book.pages > 0)
            stats.pages += book.pages;
        if (std::any_of(book.coverImage.bytes.begin(), book.coverImage.bytes.end(),
                        [](char byte) { return byte != '\0' && byte != ' '; }))
            ++stats.withCover;
        if (book.rating >= 1 && book.rating <= 9) {
            ++stats.rated;
            ratingSum += book.rating;
            ++ratings[std::size_t(book.rating)];
        } else {
            ++ratings[0];
        }
        const int year = yearOf(book.year);
        ++decades[std::size_t(year / 10)];
        genres.add(book.genre);
        languages.add(book.language);
        authors.add(book.author);
        publishers.add(book.publisher);
    }
    for (const WriterRecord &writer : base.writers)
        stats.writers += isDeleted(writer) ? 0 : 1;
    stats.authors = authors.named();
    stats.averageRating = stats.rated > 0 ? double(ratingSum) / stats.rated : 0.0;

    stats.byGenre = byName(3, genres);
    stats.byLanguage = byName(4, languages);

    stats.byDecade.item = 5;
    for (std::size_t decade = 1; decade < decades.size(); ++decade) {
        const int start = int(decade) * 10;
        if (decades[decade] > 0)
            stats.byDecade.rows.append({QStringLiteral("%1–%2").arg(start).arg(start + 9), NumberText(start),
                                        decades[decade]});
    }
    if (decades[0] > 0)
        stats.byDecade.rows.append({Unnamed, QString(), decades[0]});

    stats.byRating.item = 6;
    for (int rating = 1; rating <= 9; ++rating) {
        if (ratings[std::size_t(rating)] > 0)
            stats.byRating.rows.append({NumberText(rating), NumberText(rating), ratings[std::size_t(rating)]});
    }
    if (ratings[0] > 0)
        stats.byRating.rows.append({QStringLiteral("bez hodnocení"), QString(), ratings[0]});

    stats.topAuthors = mostBooks(1, authors, TopCount);
    stats.topPublishers = mostBooks(2, publishers, TopCount);
    return stats;
}
