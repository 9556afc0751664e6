#include "core/shell/WindowTiling.h"

#include <QtTest>

// The tiling of the screen below the main bar: no two windows overlap, every
// window lies inside the area, and a window shrinks only where the room
// demands it.
class TestWindowTiling : public QObject {
    Q_OBJECT

private:
    using Window = WindowTiling::Window;

    static Window fixed(QSize size) { return {size, size, size, false}; }

    static void verifyTiling(const QRect &area, const QVector<Window> &windows, const QVector<QRect> &places)
    {
        QCOMPARE(places.size(), windows.size());
        for (int i = 0; i < places.size(); ++i) {
            QVERIFY2(area.contains(places[i]), qPrintable(QStringLiteral("window %1 leaves the area").arg(i)));
            QVERIFY(places[i].width() >= windows[i].minimum.width());
            QVERIFY(places[i].height() >= windows[i].minimum.height());
            for (int j = i + 1; j < places.size(); ++j)
                QVERIFY2(!places[i].intersects(places[j]), qPrintable(QStringLiteral("%1 and %2 overlap").arg(i).arg(j)));
        }
    }

private Q_SLOTS:
    void windowsThatFitSideBySideStandSideBySide()
    {
        const QRect area(0, 100, 1000, 600);
        const QVector<Window> windows{fixed({200, 600}), fixed({300, 200}), fixed({250, 400})};
        const QVector<QRect> places = WindowTiling::tile(area, windows);
        verifyTiling(area, windows, places);
        QCOMPARE(places[0], QRect(0, 100, 200, 600));
        QCOMPARE(places[1], QRect(200, 100, 300, 200));
        QCOMPARE(places[2], QRect(500, 100, 250, 400));
    }

    void aWindowWithoutRoomBesideGoesBelow()
    {
        // The third does not fit right of the second, so it takes the room below it.
        const QRect area(0, 0, 600, 600);
        const QVector<Window> windows{fixed({200, 600}), fixed({300, 200}), fixed({300, 300})};
        const QVector<QRect> places = WindowTiling::tile(area, windows);
        verifyTiling(area, windows, places);
        QCOMPARE(places[2], QRect(200, 200, 300, 300));
    }

    void aSizableWindowShrinksSoThatAllFit()
    {
        // Preferred heights 400 + 400 exceed the column; the second one
        // gives up height rather than being left without room.
        const QRect area(0, 0, 300, 600);
        Window shrinking{{300, 400}, {300, 150}, {300, 400}, false};
        const QVector<Window> windows{shrinking, fixed({300, 400})};
        const QVector<QRect> places = WindowTiling::tile(area, windows);
        verifyTiling(area, windows, places);
        QCOMPARE(places[1].size(), QSize(300, 400));
        QVERIFY(places[0].height() < 400);
    }

    void growingWindowTakesTheRoomLeftOver()
    {
        const QRect area(0, 50, 1200, 800);
        const Window growing{{400, 300}, {300, 300}, {1200, 800}, true};
        const QVector<Window> windows{fixed({200, 800}), growing};
        const QVector<QRect> places = WindowTiling::tile(area, windows);
        verifyTiling(area, windows, places);
        QCOMPARE(places[1], QRect(200, 50, 1000, 800));
    }

    void aGrowingWindowGetsTheRoomBetween()
    {
        // The fixed window right of the growing one moves to the area's
        // right edge and the growing one fills the width between.
        const QRect area(0, 0, 1000, 500);
        const Window growing{{300, 200}, {300, 200}, {1000, 200}, true};
        const QVector<Window> windows{fixed({200, 500}), growing, fixed({250, 400})};
        const QVector<QRect> places = WindowTiling::tile(area, windows);
        verifyTiling(area, windows, places);
        QCOMPARE(places[2], QRect(750, 0, 250, 400));
        QCOMPARE(places[1], QRect(200, 0, 550, 200));
    }

    void noRoomStillInsideTheArea()
    {
        // Three windows that cannot all fit: the last one keeps its size,
        // inside the area, where it covers the least of the others.
        const QRect area(0, 0, 500, 400);
        const QVector<Window> windows{fixed({300, 400}), fixed({200, 400}), fixed({250, 250})};
        const QVector<QRect> places = WindowTiling::tile(area, windows);
        QCOMPARE(places[0], QRect(0, 0, 300, 400));
        QCOMPARE(places[1], QRect(300, 0, 200, 400));
        QVERIFY(area.contains(places[2]));
        QCOMPARE(places[2].size(), QSize(250, 250));
    }

    // One more window beside placed ones: the free room nearest the top,
    // shrunk to its least where only that fits, inside the area when nothing does.
    void placeBesideFindsTheRoomLeft()
    {
        const QRect area(0, 100, 1000, 600);
        const QVector<QRect> placed{QRect(0, 100, 400, 600), QRect(400, 100, 600, 300)};
        const Window table{{500, 250}, {300, 200}, {500, 250}, false};
        QCOMPARE(WindowTiling::placeBeside(area, table, placed), QRect(400, 400, 500, 250));
        const Window wide{{700, 250}, {500, 200}, {700, 250}, false};
        QCOMPARE(WindowTiling::placeBeside(area, wide, placed), QRect(400, 400, 500, 200));
        const QRect full = WindowTiling::placeBeside(area, table, {area});
        QVERIFY(area.contains(full));
        QCOMPARE(full.size(), QSize(300, 200));
    }

    void keepInside_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("expected");
        const QRect area(0, 30, 800, 570);
        QTest::newRow("inside stays") << QRect(100, 100, 200, 200) << QRect(100, 100, 200, 200);
        QTest::newRow("far right") << QRect(5000, 100, 200, 200) << QRect(600, 100, 200, 200);
        QTest::newRow("above and left") << QRect(-3000, -900, 200, 200) << QRect(0, 30, 200, 200);
        QTest::newRow("below") << QRect(100, 590, 200, 200) << QRect(100, 400, 200, 200);
        QTest::newRow("larger than the area") << QRect(-10, -10, 900, 700) << QRect(0, 30, 800, 570);
    }

    void keepInside()
    {
        QFETCH(QRect, window);
        QFETCH(QRect, expected);
        QCOMPARE(WindowTiling::keepInside(window, QRect(0, 30, 800, 570)), expected);
    }
};

QTEST_GUILESS_MAIN(TestWindowTiling)
#include "test_windowtiling.moc"
