/*
 * Checks the statistics window's helpers without any widgets. StatisticsView::figures turns a
 * BaseStatistics into keyed Czech texts. shownRows picks the table rows a chart may draw under a
 * limit, and caption names a bar's choice of books. Each test fills a BaseStatistics or Table by
 * hand, so no base is needed.
 */
#include "core/stats/StatisticsView.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The statistics window's texts and bars, free of widgets.
class TestStatisticsView final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void figuresInCzech_data();
    void figuresInCzech();
    void longTablesKeepTheBiggestRowsInTheirOrder();
};

void TestStatisticsView::figuresInCzech_data()
{
    QTest::addColumn<qint64>("pages");
    QTest::addColumn<int>("rated");
    QTest::addColumn<double>("average");
    QTest::addColumn<QString>("pagesText");
    QTest::addColumn<QString>("averageText");

    // 7.0 / 3 is 2.333…, shown with two decimals after a comma; 1234567 gets a no-break space
    // between each group of three digits.
    QTest::newRow("grouped thousands") << qint64(1234567) << 3 << 7.0 / 3 << u"1\u00A0234\u00A0567"_s << u"2,33"_s;
    QTest::newRow("small") << qint64(999) << 1 << 9.0 << u"999"_s << u"9,00"_s;
    // No rated book: no average, rather than a rating of nought.
    QTest::newRow("none rated") << qint64(0) << 0 << 0.0 << u"0"_s << u"–"_s;
}

void TestStatisticsView::figuresInCzech()
{
    QFETCH(qint64, pages);
    QFETCH(int, rated);
    QFETCH(double, average);
    QFETCH(QString, pagesText);
    QFETCH(QString, averageText);

    // Only the fields the expected texts depend on are set, yet the check below requires seven
    // figures to come out.
    BaseStatistics stats;
    stats.books = 12000;
    stats.pages = pages;
    stats.rated = rated;
    stats.averageRating = average;
    QHash<QString, QString> shown;
    for (const StatisticsView::Figure &figure : StatisticsView::figures(stats))
        shown.insert(figure.key, figure.value);
    QCOMPARE(shown.size(), 7);
    QCOMPARE(shown.value(u"knihy"_s), u"12\u00A0000"_s);
    QCOMPARE(shown.value(u"strany"_s), pagesText);
    QCOMPARE(shown.value(u"prumer"_s), averageText);
}

void TestStatisticsView::longTablesKeepTheBiggestRowsInTheirOrder()
{
    BaseStatistics::Table table;
    // Books 1, 5, 2, 5, 3, 4: the four biggest, ties by place, in table order.
    for (int books : {1, 5, 2, 5, 3, 4})
        table.rows.append({QString::number(books), QString::number(books), books});
    // With four shown, the rows of 5, 5, 4 and 3 books (places 1, 3, 5, 4) come back sorted by
    // place. With three, the row of 3 drops out, and six covers every row.
    QCOMPARE(StatisticsView::shownRows(table, 4), (QVector<int>{1, 3, 4, 5}));
    QCOMPARE(StatisticsView::shownRows(table, 6), (QVector<int>{0, 1, 2, 3, 4, 5}));
    QCOMPARE(StatisticsView::shownRows(table, 3), (QVector<int>{1, 3, 5}));

    const StatisticsView::Chart &genres = StatisticsView::charts().first();
    QCOMPARE(StatisticsView::caption(genres, {u"román"_s, u"román"_s, 2}), u"Žánr: román"_s);
}

QTEST_MAIN(TestStatisticsView)
#include "test_statisticsview.moc"
