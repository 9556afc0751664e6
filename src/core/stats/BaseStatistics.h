#pragma once

#include "core/storage/BaseState.h"

#include <QString>
#include <QVector>

// The numbers of a base at a glance and its books counted by genre,
// language, decade, rating, author and publisher, gathered in one pass over
// the records. Deleted records do not count.
struct BaseStatistics {
    // One bar of a table: the books whose item holds `value`.
    struct Row {
        QString name;  // as shown: the first spelling met, "1990–1999", "7"
        QString value; // the item's text to look the books up by; empty for "(neuvedeno)"
        int books = 0;
        bool operator==(const Row &other) const = default;
    };
    struct Table {
        int item = -1; // the book item the rows count
        QVector<Row> rows;
        bool operator==(const Table &other) const = default;
    };

    int books = 0;
    int writers = 0;
    int authors = 0; // distinct author names of the books, letter case aside
    qint64 pages = 0;
    int withCover = 0;
    int rated = 0;           // books rated 1 to 9
    double averageRating = 0; // over the rated books; 0 when none is rated

    // Names in Czech order, the unnamed last.
    Table byGenre;
    Table byLanguage;
    // Decades in time order, then books without a year.
    Table byDecade;
    // Ratings 1 to 9 that occur, then the unrated books.
    Table byRating;
    // The authors and publishers with the most books, most first; equal
    // counts in Czech order. Books without one do not count.
    Table topAuthors;
    Table topPublishers;

    static constexpr int TopCount = 20;
    static inline const QString Unnamed = QStringLiteral("(neuvedeno)");

    static BaseStatistics of(const BaseState &base);
    // The live books a row of a table counts, as record indexes in record
    // order: the books behind a bar, by the same rules that counted them.
    static QVector<int> booksOf(const BaseState &base, const Table &table, const Row &row);
};
