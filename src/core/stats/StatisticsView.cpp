/*
 * Turns a BaseStatistics into what the statistics window shows: figures formatted by Czech locale
 * rules, a fixed list of charts each bound to one table through a member pointer, the rows a chart
 * draws, and the caption for a bar's book list. The functions share no state; charts() builds its
 * list once and hands out the same reference on each call. shownRows() answers with indexes into
 * table.rows rather than copies, so each bar still points at its own Row.
 */
#include "core/stats/StatisticsView.h"

#include <QLocale>

#include <algorithm>
#include <numeric>

namespace StatisticsView {

QString czechNumber(qint64 value)
{
    return QLocale(QLocale::Czech, QLocale::CzechRepublic).toString(value);
}

QVector<Figure> figures(const BaseStatistics &stats)
{
    const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
    // No rated book has no average: a dash, not a rating of 0.
    const QString average = stats.rated > 0 ? czech.toString(stats.averageRating, 'f', 2) : QStringLiteral("–");
    return {
        {QStringLiteral("knihy"), QStringLiteral("Počet knih"), czechNumber(stats.books)},
        {QStringLiteral("spisovatele"), QStringLiteral("Záznamů v databázi autorů"), czechNumber(stats.writers)},
        {QStringLiteral("autori"), QStringLiteral("Různých autorů knih"), czechNumber(stats.authors)},
        {QStringLiteral("strany"), QStringLiteral("Stran celkem"), czechNumber(stats.pages)},
        {QStringLiteral("obaly"), QStringLiteral("Knih s obrázkem obalu"), czechNumber(stats.withCover)},
        {QStringLiteral("hodnocene"), QStringLiteral("Hodnocených knih"), czechNumber(stats.rated)},
        {QStringLiteral("prumer"), QStringLiteral("Průměrné hodnocení"), average},
    };
}

const QVector<Chart> &charts()
{
    // A function-local static, built on the first call; later calls return the same list, so
    // callers can keep references or pointers into it.
    static const QVector<Chart> list = {
        {QStringLiteral("Žánry"), QStringLiteral("Knihy podle žánru"), QStringLiteral("Žánr"), true,
         &BaseStatistics::byGenre},
        {QStringLiteral("Jazyky"), QStringLiteral("Knihy podle jazyka"), QStringLiteral("Jazyk"), true,
         &BaseStatistics::byLanguage},
        {QStringLiteral("Desetiletí"), QStringLiteral("Knihy podle desetiletí vydání"), QStringLiteral("Vydáno"),
         false, &BaseStatistics::byDecade},
        {QStringLiteral("Hodnocení"), QStringLiteral("Knihy podle hodnocení"), QStringLiteral("Hodnocení"), false,
         &BaseStatistics::byRating},
        {QStringLiteral("Autoři"), QStringLiteral("20 autorů s nejvíce knihami"), QStringLiteral("Autor"), true,
         &BaseStatistics::topAuthors},
        {QStringLiteral("Nakladatelé"), QStringLiteral("20 nakladatelů s nejvíce knihami"),
         QStringLiteral("Nakladatel"), true, &BaseStatistics::topPublishers},
    };
    return list;
}

QVector<int> shownRows(const BaseStatistics::Table &table, int maxBars)
{
    QVector<int> rows(table.rows.size());
    std::iota(rows.begin(), rows.end(), 0);
    // Up to maxBars rows are all drawn, in table order, with no sorting.
    if (rows.size() <= maxBars)
        return rows;
    // Stable, so among rows with equal counts the earlier table row survives the cut; for counts
    // [5, 9, 5, 2] and maxBars 2 the order becomes [1, 0, 2, 3] and the cut keeps [1, 0].
    std::stable_sort(rows.begin(), rows.end(),
                     [&](int a, int b) { return table.rows[a].books > table.rows[b].books; });
    rows.resize(maxBars);
    // Sorting the kept indexes restores the table's own order (Czech names, decades in time), so
    // [1, 0] is drawn as [0, 1].
    std::sort(rows.begin(), rows.end());
    return rows;
}

QString caption(const Chart &chart, const BaseStatistics::Row &row)
{
    return chart.subject + QStringLiteral(": ") + row.name;
}

} // namespace StatisticsView
