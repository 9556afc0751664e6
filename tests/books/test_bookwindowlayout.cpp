/*
 * Checks the book window's geometry as plain arithmetic. layout places one panel per visible item,
 * top to bottom in a first column and then in a second column PanelWidth to the right, and reports
 * the container size. frame then works out the window size, close button and scroll bar from those
 * sizes. The data rows use units where 15 make a pixel, so 15360 × 11520 is 1024 × 768.
 * VisibleItemLists::derive is checked on its own.
 */
#include "core/books/BookWindowLayout.h"
#include "core/books/VisibleItemLists.h"

#include <QTest>

using namespace BookWindowLayout;

namespace {

// The 26 item numbers 0 to 25, in order.
QVector<int> allItems()
{
    QVector<int> items;
    for (int i = 0; i < 26; ++i)
        items.append(i);
    return items;
}

} // namespace

class TestBookWindowLayout final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void columns_data()
    {
        QTest::addColumn<QVector<int>>("items");
        QTest::addColumn<int>("screenWidth");
        QTest::addColumn<int>("screenHeight");
        QTest::addColumn<int>("windowTop");
        QTest::addColumn<int>("firstColumn");   // panels in the first column
        QTest::addColumn<int>("secondColumn");  // -1: no second column
        QTest::addColumn<int>("containerWidth");
        QTest::addColumn<int>("containerHeight");
        QTest::addColumn<int>("windowWidth");   // after the frame rules
        QTest::addColumn<int>("windowHeight");
        QTest::addColumn<int>("stripHeight");   // below the items, counted for the screen's bottom
        QTest::addColumn<int>("bookListWidth");

        // 1024 × 768 pixels with the window's top at 1695.
        QTest::newRow("all items, 1024x768") << allItems() << 15360 << 11520 << 1695
                                             << 19 << 7 << 10070 << 9045 << 10070 << 9660 << 0 << BookListWidth;
        // A two-column window on a narrow screen is cut to the screen less the book list.
        QTest::newRow("all items, narrow screen") << allItems() << 12000 << 11520 << 1695
                                                  << 19 << 7 << 10070 << 9045 << 9000 << 9660 << 0 << BookListWidth;
        // On a very high screen the column ends at the panel that passes 8900.
        QTest::newRow("all items, high screen") << allItems() << 15360 << 40000 << 1695
                                                << 19 << 7 << 10070 << 9045 << 10070 << 9660 << 0 << BookListWidth;
        // Three panels of 375 make 1125, more than the container's 1095.
        QTest::newRow("items 0 1 5") << QVector<int>{0, 1, 5} << 15360 << 11520 << 1695
                                     << 3 << -1 << 5055 << 1125 << 5070 << 1740 << 0 << BookListWidth;
        // Two panels of 375 stay under the container's 1095, so the height stays at 1095 rather
        // than 750.
        QTest::newRow("items 0 1") << QVector<int>{0, 1} << 15360 << 11520 << 1695
                                   << 2 << -1 << 5055 << 1095 << 5070 << 1710 << 0 << BookListWidth;
        // With no items the one-column container keeps the same 5055 × 1095 as with two.
        QTest::newRow("no items") << QVector<int>{} << 15360 << 11520 << 1695
                                  << 0 << -1 << 5055 << 1095 << 5070 << 1710 << 0 << BookListWidth;
        // Fourteen note panels: 7 × 1215 = 8505, the eighth passes 8900.
        QTest::newRow("notes only, high screen") << QVector<int>(14, 12) << 30000 << 40000 << 0
                                                 << 8 << 6 << 10070 << 9720 << 10070 << 10335 << 0 << BookListWidth;
        // The loan strip counts: the first column ends a panel earlier, so
        // that the window's bottom (1695 + 9285 + 375) stays on the screen.
        QTest::newRow("all items, 1024x768, loan strip") << allItems() << 15360 << 11520 << 1695
                                                         << 18 << 8 << 10070 << 8670 << 10070 << 9285 << 375
                                                         << BookListWidth;
        // A widened book list leaves the window less of the screen.
        QTest::newRow("all items, narrow screen, wide list") << allItems() << 12000 << 11520 << 1695
                                                             << 19 << 7 << 10070 << 9045 << 7500 << 9660 << 0
                                                             << 4500;
    }

    void columns()
    {
        QFETCH(QVector<int>, items);
        QFETCH(int, screenWidth);
        QFETCH(int, screenHeight);
        QFETCH(int, windowTop);
        QFETCH(int, firstColumn);
        QFETCH(int, secondColumn);
        QFETCH(int, containerWidth);
        QFETCH(int, containerHeight);
        QFETCH(int, windowWidth);
        QFETCH(int, windowHeight);
        QFETCH(int, stripHeight);
        QFETCH(int, bookListWidth);

        Input input;
        input.visibleItems = items;
        input.stripHeight = stripHeight;
        input.bookListWidth = bookListWidth;
        input.screenWidth = screenWidth;
        input.screenHeight = screenHeight;
        input.windowTop = windowTop;
        const Result result = layout(input);
        // One panel per item in the given order: the tab order follows the position, and only the
        // first panel has a border.
        QCOMPARE(result.panels.size(), items.size());

        int inFirst = 0;
        int inSecond = 0;
        for (int p = 0; p < result.panels.size(); ++p) {
            const Panel &panel = result.panels[p];
            QCOMPARE(panel.item, items[p]);
            QCOMPARE(panel.tabPosition, p);
            QCOMPARE(panel.border, p == 0);
            // A panel's column is told by its left edge: 0 for the first column, PanelWidth for
            // the second.
            if (panel.left == 0)
                ++inFirst;
            else if (panel.left == PanelWidth)
                ++inSecond;
        }
        QCOMPARE(inFirst, firstColumn);
        // When no second column is expected, the count of second-column panels is not checked.
        QCOMPARE(secondColumn < 0 ? 0 : inSecond, secondColumn < 0 ? 0 : secondColumn);
        // The first panel of the second column starts again at the top.
        if (firstColumn > 0 && secondColumn > 0) {
            QCOMPARE(result.panels[firstColumn].top, 0);
            QCOMPARE(result.panels[firstColumn].left, PanelWidth);
        }
        QCOMPARE(result.containerWidth, containerWidth);
        QCOMPARE(result.containerHeight, containerHeight);

        // frame takes the window size proposed by layout and the container size and settles the
        // final size. The close button sits 400 left of the right edge, and a scroll bar appears
        // exactly when the container is wider than the window.
        const Frame f = frame(result.windowWidth, result.windowHeight, result.containerWidth,
                              result.containerHeight);
        QCOMPARE(f.width, windowWidth);
        QCOMPARE(f.height, windowHeight);
        QCOMPARE(f.closeLeft, windowWidth - 400);
        QCOMPARE(f.scrollBar, containerWidth > windowWidth);
        // In each row, the window and the strip below it end on the screen.
        QVERIFY(windowTop + f.height + stripHeight <= screenHeight);
    }

    // On the 12000-wide screen the window is cut to 9000 while the container stays 10070, so frame
    // adds a scroll bar. Its maximum of 1070 is the amount by which the container is wider; the
    // bar is 190 narrower than the window and sits 255 + 120 above its bottom.
    void scrollBarOnNarrowScreen()
    {
        Input input;
        input.visibleItems = allItems();
        input.screenWidth = 12000;
        input.screenHeight = 11520;
        input.windowTop = 1695;
        const Result result = layout(input);
        const Frame f = frame(result.windowWidth, result.windowHeight, result.containerWidth,
                              result.containerHeight);
        QVERIFY(f.scrollBar);
        QCOMPARE(f.scrollMinimum, 1);
        QCOMPARE(f.scrollMaximum, 1070);
        QCOMPARE(f.scrollLargeStep, 357);
        QCOMPARE(f.scrollWidth, 9000 - 190);
        QCOMPARE(f.scrollTop, 9660 - 255 - 120);
    }

    // A window proposed at 4000 × 2000 is widened to MinimumWidth and made 700 taller than the
    // 9045-high container, well above the 2000 asked for.
    void frameRaisesWindowAboveTallContainer()
    {
        const Frame f = frame(4000, 2000, 5055, 9045);
        QCOMPARE(f.width, MinimumWidth);
        QCOMPARE(f.height, 9045 + 700);
        QVERIFY(!f.scrollBar);
    }

    void derivedItemLists()
    {
        // From the visible items 0, 13, 6, 8, 11, 14, 1, 5, the search areas keep only 0, 1 and 5,
        // each with image number item + 1. The export list drops 13 and keeps the rest in the
        // given order. There is one filter column per export item; the first is sorted and 11 ×
        // 210 wide, the second is not sorted.
        const VisibleItemLists lists = VisibleItemLists::derive({0, 13, 6, 8, 11, 14, 1, 5});
        QVector<int> searched;
        for (const SearchArea &area : lists.searchAreas) {
            searched.append(area.item);
            QCOMPARE(area.image, area.item + 1);
        }
        QCOMPARE(searched, (QVector<int>{0, 1, 5}));
        QCOMPARE(lists.exportItemNumbers, (QVector<int>{0, 6, 8, 11, 14, 1, 5}));
        QCOMPARE(lists.exportItems.first(), QStringLiteral("Jméno knihy"));
        QCOMPARE(lists.filterColumns.size(), 7);
        QCOMPARE(lists.filterColumns[0].width, 11 * 210);
        QVERIFY(lists.filterColumns[0].sorted);
        QVERIFY(!lists.filterColumns[1].sorted);
        QCOMPARE(lists.filterColumns[1].name, QStringLiteral("Hodnocení"));
    }
};

QTEST_GUILESS_MAIN(TestBookWindowLayout)
#include "test_bookwindowlayout.moc"
