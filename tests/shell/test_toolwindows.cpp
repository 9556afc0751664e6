/*
 * Qt Test cases that drive the shell's tool windows through a fixture, which builds the shell with
 * its windows and their toggle buttons on the main bar. `init` makes a fresh fixture for each
 * test, and `cleanup` closes it and checks that no scripted dialog answer was left unused. Tests
 * reach the windows through `windows()`. They give sizes in twips and turn them into pixels with
 * `ScreenMetrics::toPixels`. Several tests change the screen size with
 * `ScreenMetrics::setOverride` and then check that the shown windows tile it without overlap.
 */
#include "ToolWindowsFixture.h"

#include "ui/books/frmAutorList.h"
#include "ui/books/frmKniha.h"
#include "ui/books/frmSeznam.h"
#include "ui/search/frmFiltr.h"
#include "ui/search/frmHledat.h"
#include "ui/shell/ToolWindow.h"
#include "ui/shell/ToolWindows.h"
#include "ui/writers/frmAutor.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSizeGrip>
#include <QToolButton>
#include <QtTest>

#include <array>

// The shared frame of the tool windows and what the main bar does with them.
// The screen is 1200 × 900 pixels at 96 DPI (18000 × 13500 twips), so the
// twips of the rules (all multiples of 15) come out exactly.
class TestToolWindows : public QObject {
    Q_OBJECT

private:
    using Fixture = ToolWindowsFixture<6>;
    // Owned here so that each test starts from a new fixture, and handed to `Fixture::close` in
    // `cleanup`.
    std::unique_ptr<Fixture> m_fx;
    // Asked from the shell on every call, so it always refers to the current fixture's windows.
    TestWindows windows() { return m_fx->shell->windows(); }
    // The main bar's height in twips; `toPixels(H)` gives the first pixel row below the bar, where
    // the tool windows must start.
    static constexpr int H = ToolWindows::DefaultMainHeightTwips;
    // 1200 px × 15 twips per pixel, since 1440 twips per inch divided by 96 DPI is 15.
    static constexpr int SW = 18000;
    static constexpr int SH = 13500;

    // Both the local and the global position are filled in, so a handler that reads either one
    // sees the same point. `button` is the button that changed and `held` is the button state
    // after the event, so a release passes `Qt::NoButton` as held.
    void sendMouse(QWidget *target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
        // `sendEvent` delivers the event synchronously, so any move it causes can be checked as
        // soon as the call returns.
        QApplication::sendEvent(target, &event);
    }

private Q_SLOTS:
    void init() { m_fx = std::make_unique<Fixture>(); }

    // Every scripted answer was asked for: none is left for a dialog that never came.
    void cleanup() { QCOMPARE(Fixture::close(m_fx), qsizetype(0)); }

    void framesAndInitialSizes_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("arrangeButton");
        // Sizes are initial sizes in twips. The author index title keeps its two leading spaces
        // because the text is compared exactly, and that window has no arrange button.
        QTest::newRow("book list") << 0 << "Databáze knih" << 2880 << 7185 << true;
        QTest::newRow("book window") << 1 << "Informace o knize" << 4815 << 1200 << true;
        QTest::newRow("writer window") << 2 << "Databáze autorů" << 3675 << 7275 << true;
        QTest::newRow("search window") << 3 << "Vyhledávání" << 3765 << 4650 << true;
        QTest::newRow("filter centre") << 4 << "Filtrovací centrum" << 7365 << 6135 << true;
        QTest::newRow("author index") << 5 << "  Vyberte si autora" << 2685 << 6195 << false;
    }

    void framesAndInitialSizes()
    {
        QFETCH(int, which);
        QFETCH(QString, title);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, arrangeButton);
        ToolWindow *w = windows().window(which);
        QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
        // Masking keeps only the window-type bits, so flags such as `FramelessWindowHint` do not
        // upset the comparison with `Qt::Tool`.
        QCOMPARE(w->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        QCOMPARE(w->titleStrip()->text(), title);
        QCOMPARE(w->initialSizeTwips(), QSize(width, height));
        // Presence is checked by the object name, so the author index row can assert that the
        // button is absent.
        QCOMPARE(w->findChild<QToolButton *>(QStringLiteral("cmdArange")) != nullptr, arrangeButton);
        QCOMPARE(w->closeButton()->text(), QStringLiteral("x"));
        if (arrangeButton)
            QCOMPARE(w->arrangeButton()->text(), QStringLiteral(">|<"));

        // The strip spans the window; "x" stands 400 twips from the right edge
        // and ">|<" just left of it.
        w->show();
        // The window is resized to a known size so that the layout of the strip is measured after
        // a resize and not only at the start.
        w->resizeTwips(5000, 4000);
        QCOMPARE(w->titleStrip()->width(), w->width());
        QCOMPARE(w->titleStrip()->height(), ScreenMetrics::toPixels(ToolWindow::TitleHeightTwips));
        QCOMPARE(w->closeButton()->x(), w->width() - ScreenMetrics::toPixels(400));
        // `right() + 1` is the first pixel past the arrange button, so the two buttons touch with
        // no gap and no overlap.
        if (arrangeButton)
            QCOMPARE(w->arrangeButton()->geometry().right() + 1, w->closeButton()->x());
    }

    void toggleRuleAndClose_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("byIcon");
        // Each toggled window gets two rows: one closes it with "x" and one double-clicks the
        // icon.
        for (int i = 0; i < ToolWindows::ToggledCount; ++i) {
            QTest::addRow("window %d by x", i) << i << false;
            QTest::addRow("window %d by icon", i) << i << true;
        }
    }

    void toggleRuleAndClose()
    {
        QFETCH(int, which);
        QFETCH(bool, byIcon);
        QPushButton *toggle = m_fx->toggle(which);
        toggle->click();
        ToolWindow *w = windows().window(which);
        QVERIFY(w->isVisible());
        // Set by the program: the window follows as it does a click.
        windows().setToggle(which, false);
        QVERIFY(!toggle->isChecked());
        QVERIFY(!w->isVisible());
        windows().setToggle(which, true);
        QVERIFY(toggle->isChecked());
        QVERIFY(w->isVisible());

        if (byIcon)
            QTest::mouseDClick(w->iconLabel(), Qt::LeftButton);
        else
            w->closeButton()->click();
        QVERIFY(!w->isVisible());
        QVERIFY(!toggle->isChecked());
        // Closing hides; the same window comes back.
        toggle->click();
        // The same pointer shows that closing only hid the window and a new one was not built.
        QCOMPARE(windows().window(which), w);
        QVERIFY(w->isVisible());
    }

    void authorIndexCloseOnlyHides()
    {
        frmAutorList *index = windows().autorList();
        index->show();
        index->closeButton()->click();
        QVERIFY(!index->isVisible());
        // The author index has no toggle, so closing it must leave every toggle unchecked.
        for (int i = 0; i < Fixture::toggleCount(); ++i)
            QVERIFY(!m_fx->toggle(i)->isChecked());
    }

    void dragMovesOnlyWithLeftButton_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QPoint>("moved");
        QTest::newRow("left") << int(Qt::LeftButton) << QPoint(30, 20);
        QTest::newRow("right") << int(Qt::RightButton) << QPoint(0, 0);
        QTest::newRow("middle") << int(Qt::MiddleButton) << QPoint(0, 0);
    }

    void dragMovesOnlyWithLeftButton()
    {
        QFETCH(int, button);
        QFETCH(QPoint, moved);
        frmHledat *w = windows().hledat();
        w->show();
        w->move(100, 200);
        QLabel *strip = w->titleStrip();
        // The button travels as an int column and is cast back here for the events.
        const auto b = Qt::MouseButton(button);
        // Press at (50, 5) and move to (80, 25) is a shift of (30, 20). Only the left button moves
        // the window by that much; the other buttons must leave it at (100, 200).
        sendMouse(strip, QEvent::MouseButtonPress, {50, 5}, b, b);
        sendMouse(strip, QEvent::MouseMove, {80, 25}, Qt::NoButton, b);
        sendMouse(strip, QEvent::MouseButtonRelease, {80, 25}, b, Qt::NoButton);
        QCOMPARE(w->pos(), QPoint(100, 200) + moved);
    }

    static void verifyNoOverlap(const QList<ToolWindow *> &shown, const QRect &screen)
    {
        // Each pair is checked once (`j > i`), and failure messages name the windows by object
        // name.
        for (int i = 0; i < shown.size(); ++i) {
            const QRect a = shown[i]->geometry();
            QVERIFY2(screen.contains(a), qPrintable(shown[i]->objectName() + QStringLiteral(" leaves the screen")));
            for (int j = i + 1; j < shown.size(); ++j) {
                QVERIFY2(!a.intersects(shown[j]->geometry()),
                         qPrintable(shown[i]->objectName() + QStringLiteral(" covers ") + shown[j]->objectName()));
            }
        }
    }

    void defaultPlacesTileTheScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("bookHeightTwips"); // 0: as the window starts
        // Each screen size runs twice: once with the book window at its starting height (0) and
        // once with it set to 4500 twips.
        for (const QSize screen : {QSize(1024, 768), QSize(1280, 1024), QSize(1920, 1080)}) {
            const QByteArray name = QByteArray::number(screen.width()) + 'x' + QByteArray::number(screen.height());
            QTest::newRow(name.constData()) << screen << 0;
            QTest::newRow((name + " tall book window").constData()) << screen << 4500;
        }
    }

    // Shown one after another through their toggles, the five windows lie
    // side by side below the main bar, none covering another.
    void defaultPlacesTileTheScreen()
    {
        QFETCH(QSize, screen);
        QFETCH(int, bookHeightTwips);
        // At 96 DPI one pixel is 15 twips, so the twips in the rules convert exactly.
        ScreenMetrics::setOverride(screen, 96);
        if (bookHeightTwips > 0)
            windows().kniha()->setHeightTwips(bookHeightTwips);
        QList<ToolWindow *> shown;
        for (int i = 0; i < ToolWindows::ToggledCount; ++i) {
            // Windows are shown in toggle order, so each one is placed beside those already shown.
            m_fx->toggle(i)->click();
            shown.append(windows().window(i));
            QVERIFY(shown.last()->isVisible());
        }
        verifyNoOverlap(shown, QRect(QPoint(0, 0), screen));
        const int barBottom = ScreenMetrics::toPixels(H);
        for (ToolWindow *w : shown)
            QVERIFY(w->y() >= barBottom);
        // The book list stands at the left, the book window beside it.
        QCOMPARE(windows().seznam()->pos(), QPoint(0, barBottom));
        // The book window's left edge is the pixel just past the book list's right edge.
        QCOMPARE(windows().kniha()->pos(), QPoint(windows().seznam()->geometry().right() + 1, barBottom));

        // ">|<" brings a moved window back to the same place.
        for (ToolWindow *w : shown) {
            const QRect place = w->geometry();
            w->move(40, 300);
            // The arrange button must bring back exactly the place the window had after the toggle
            // showed it.
            w->arrangeButton()->click();
            QCOMPARE(w->geometry(), place);
        }
    }

    // Windows on their default places follow the main bar when it gets its
    // real place (the window manager's frame comes after it is shown);
    // a window the user moved stays.
    void defaultPlacesFollowTheMainBar()
    {
        QWidget bar;
        // A plain widget stands in the main bar's place. Before it is shown its frame geometry
        // equals its geometry, so the windows start at y = 109.
        bar.setGeometry(0, 0, 1200, 109);
        windows().setMainBar(&bar);
        m_fx->toggle(ToolWindows::BookList)->click();
        m_fx->toggle(ToolWindows::Search)->click();
        // The top of the free area is the pixel row just below the bar's frame.
        QCOMPARE(windows().seznam()->y(), bar.frameGeometry().bottom() + 1);
        windows().hledat()->move(500, 500);

        bar.show();
        bar.setGeometry(0, 0, 1200, 140);
        // `QTRY_COMPARE` lets the event loop run until the windows have followed the bar's new
        // frame, since the check passes only after those events are handled.
        QTRY_COMPARE(windows().seznam()->y(), bar.frameGeometry().bottom() + 1);
        // The search window was moved by hand, so it keeps (500, 500) and does not follow the bar.
        QCOMPARE(windows().hledat()->pos(), QPoint(500, 500));
        // Detaches the local bar before it is destroyed at the end of this function.
        windows().setMainBar(nullptr);
    }

    void arrangeAll_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QList<int>>("shown");
        const QList<int> all{ToolWindows::BookList, ToolWindows::Book, ToolWindows::Writer, ToolWindows::Search,
                             ToolWindows::Filter};
        for (const QSize screen : {QSize(1024, 768), QSize(1280, 1024), QSize(1920, 1080)}) {
            const QByteArray name = QByteArray::number(screen.width()) + 'x' + QByteArray::number(screen.height());
            QTest::newRow((name + " book window alone").constData()) << screen << QList<int>{ToolWindows::Book};
            QTest::newRow((name + " list, book, writer").constData())
                << screen << QList<int>{ToolWindows::BookList, ToolWindows::Book, ToolWindows::Writer};
            QTest::newRow((name + " list, book, search").constData())
                << screen << QList<int>{ToolWindows::BookList, ToolWindows::Book, ToolWindows::Search};
            QTest::newRow((name + " all").constData()) << screen << all;
        }
    }

    // "Uspořádat okna": the shown windows side by side, none covering
    // another, reaching the right edge of the screen; hidden ones stay.
    void arrangeAll()
    {
        QFETCH(QSize, screen);
        QFETCH(QList<int>, shown);
        ScreenMetrics::setOverride(screen, 96);
        frmKniha *book = windows().kniha();
        // A wide book window (two columns of items) must not push the others off the screen.
        book->resizeTwips(9000, 5000);
        QList<ToolWindow *> arranged;
        for (int i = 0; i < ToolWindows::ToggledCount; ++i) {
            windows().setToggle(i, shown.contains(i));
            // (133, 400) marks a place no tiling produces, so a hidden window that still stands
            // there shows that `arrangeAll` left it alone.
            windows().window(i)->move(133, 400);
            if (shown.contains(i))
                arranged.append(windows().window(i));
        }

        windows().arrangeAll();

        verifyNoOverlap(arranged, QRect(QPoint(0, 0), screen));
        int right = 0;
        for (ToolWindow *w : arranged) {
            QVERIFY(w->y() >= ScreenMetrics::toPixels(H));
            right = std::max(right, w->geometry().right() + 1);
        }
        // The rightmost edge of any arranged window must equal the screen width, so the row
        // reaches the right edge.
        QCOMPARE(right, screen.width());
        for (int i = 0; i < ToolWindows::ToggledCount; ++i) {
            if (!shown.contains(i))
                QCOMPARE(windows().window(i)->pos(), QPoint(133, 400));
        }
        if (shown.contains(ToolWindows::BookList))
            QCOMPARE(windows().seznam()->pos(), QPoint(0, ScreenMetrics::toPixels(H)));
    }

    void windowsComeBackOnScreen_data()
    {
        QTest::addColumn<QPoint>("dragTo"); // where the pointer is let go, on the screen
        // These are global pixel positions, well beyond the 1200 × 900 screen in each row.
        QTest::newRow("far right") << QPoint(9000, 300);
        QTest::newRow("above and left") << QPoint(-4000, -2500);
        QTest::newRow("below") << QPoint(600, 5000);
    }

    // A fast drag that ends off the screen leaves the window on it, and a
    // place off the screen (remembered from a larger one) is mended when
    // the window is shown.
    void windowsComeBackOnScreen()
    {
        QFETCH(QPoint, dragTo);
        const QRect screen(0, 0, 1200, 900);
        frmHledat *w = windows().hledat();
        m_fx->toggle(ToolWindows::Search)->click();
        QLabel *strip = w->titleStrip();
        const QPoint grip(40, 5);
        sendMouse(strip, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
        // One single move event all the way: the pointer outran the window.
        QMouseEvent move(QEvent::MouseMove, strip->mapFromGlobal(dragTo), dragTo, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(strip, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, strip->mapFromGlobal(dragTo), dragTo, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(strip, &release);
        QVERIFY(screen.contains(w->geometry()));

        m_fx->toggle(ToolWindows::Search)->click();
        // Pixels times 15 gives twips, so "far right" stores (135000, 4500) twips while the window
        // is hidden.
        w->moveTwips(dragTo.x() * 15, dragTo.y() * 15);
        // Showing the window through its toggle must pull that remembered place back inside the
        // screen.
        m_fx->toggle(ToolWindows::Search)->click();
        QVERIFY(w->isVisible());
        QVERIFY(screen.contains(w->geometry()));
    }

    void bookListAndAuthorIndexWiden_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("leastWidthTwips");
        // The book list shows at 3000 twips although its initial size entry is 2880, while the
        // author index shows at its initial 2685.
        QTest::newRow("book list") << int(ToolWindows::BookList) << 3000;
        QTest::newRow("author index") << int(ToolWindows::AuthorIndex) << 2685;
    }

    // Dragging the size grip widens the window; it never gets narrower than it starts.
    void bookListAndAuthorIndexWiden()
    {
        QFETCH(int, which);
        QFETCH(int, leastWidthTwips);
        ToolWindow *w = windows().window(which);
        w->show();
        QCOMPARE(w->widthTwips(), leastWidthTwips);
        auto *grip = w->findChild<QSizeGrip *>();
        QVERIFY(grip);
        // The grip is pressed at its centre and dragged 150 px to the right; `QTRY_COMPARE` waits
        // for the resize to land.
        const QPoint at = grip->rect().center();
        const int before = w->width();
        QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, at);
        QMouseEvent drag(QEvent::MouseMove, at + QPoint(150, 0), grip->mapToGlobal(at + QPoint(150, 0)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grip, &drag);
        QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, at + QPoint(150, 0));
        QTRY_COMPARE(w->width(), before + 150);

        // Asking for 1000 twips is below the least width, so the width must stay at the least
        // width.
        w->resizeTwips(1000, w->heightTwips());
        QCOMPARE(w->widthTwips(), leastWidthTwips);
    }

    void minimizeHidesAndRestoreShowsAgain()
    {
        windows().setToggle(ToolWindows::BookList, true);
        windows().setToggle(ToolWindows::Filter, true);
        // The book window is fetched but never shown, so restoring must leave it hidden.
        windows().kniha();
        windows().hideForMinimize();
        for (int i = 0; i < ToolWindows::ToggledCount; ++i)
            QVERIFY(!windows().exists(i) || !windows().window(i)->isVisible());
        // While the windows are minimized, `isShown` still reports the state to restore, not the
        // current visibility.
        QVERIFY(windows().isShown(ToolWindows::BookList));
        windows().restoreAfterMinimize();
        QVERIFY(windows().seznam()->isVisible());
        QVERIFY(windows().filtr()->isVisible());
        QVERIFY(!windows().kniha()->isVisible());
        // The toggles were not touched.
        QVERIFY(m_fx->toggle(0)->isChecked());
        QVERIFY(m_fx->toggle(4)->isChecked());
        QVERIFY(!m_fx->toggle(1)->isChecked());
    }
};

// A full application object is created because the tests show widgets and send them mouse events.
QTEST_MAIN(TestToolWindows)
#include "test_toolwindows.moc"
