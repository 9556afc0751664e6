#include "ShellFixture.h"

#include "books/frmAutorList.h"
#include "books/frmKniha.h"
#include "books/frmSeznam.h"
#include "search/frmFiltr.h"
#include "search/frmHledat.h"
#include "shell/ToolWindow.h"
#include "shell/ToolWindows.h"
#include "writers/frmAutor.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <array>

// The shared frame of the tool windows and what the main bar does with them.
// The screen is 1200 × 900 pixels at 96 DPI (18000 × 13500 twips), so the
// twips of the rules (all multiples of 15) come out exactly.
class TestToolWindows : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ShellFixture> m_fx;
    std::array<QPushButton *, 6> m_toggles{};
    TestWindows windows() { return m_fx->shell->windows(); }
    static constexpr int H = ToolWindows::DefaultMainHeightTwips;
    static constexpr int SW = 18000;
    static constexpr int SH = 13500;

    void sendMouse(QWidget *target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

private Q_SLOTS:
    void init()
    {
        m_fx = std::make_unique<ShellFixture>(QSize(1200, 900), 96);
        for (int i = 0; i < 6; ++i) {
            m_toggles[std::size_t(i)] = new QPushButton;
            m_toggles[std::size_t(i)]->setCheckable(true);
            windows().attachToggle(i, m_toggles[std::size_t(i)]);
        }
    }

    void cleanup()
    {
        // Every scripted answer was asked for: none is left for a dialog that never came.
        const qsizetype unused = m_fx->dialogs.pendingAnswers();
        m_fx.reset();
        for (QPushButton *&toggle : m_toggles) {
            delete toggle;
            toggle = nullptr;
        }
        QCOMPARE(unused, qsizetype(0));
    }

    void framesAndInitialSizes_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("arrangeButton");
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
        QCOMPARE(w->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        QCOMPARE(w->titleStrip()->text(), title);
        QCOMPARE(w->initialSizeTwips(), QSize(width, height));
        QCOMPARE(w->findChild<QToolButton *>(QStringLiteral("cmdArange")) != nullptr, arrangeButton);
        QCOMPARE(w->closeButton()->text(), QStringLiteral("x"));
        if (arrangeButton)
            QCOMPARE(w->arrangeButton()->text(), QStringLiteral(">|<"));

        // The strip spans the window; "x" stands 400 twips from the right edge
        // and ">|<" just left of it.
        w->show();
        w->resizeTwips(5000, 4000);
        QCOMPARE(w->titleStrip()->width(), w->width());
        QCOMPARE(w->titleStrip()->height(), ScreenMetrics::toPixels(ToolWindow::TitleHeightTwips));
        QCOMPARE(w->closeButton()->x(), w->width() - ScreenMetrics::toPixels(400));
        if (arrangeButton)
            QCOMPARE(w->arrangeButton()->geometry().right() + 1, w->closeButton()->x());
    }

    void toggleRuleAndClose_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("byIcon");
        for (int i = 0; i < ToolWindows::ToggledCount; ++i) {
            QTest::addRow("window %d by x", i) << i << false;
            QTest::addRow("window %d by icon", i) << i << true;
        }
    }

    void toggleRuleAndClose()
    {
        QFETCH(int, which);
        QFETCH(bool, byIcon);
        QPushButton *toggle = m_toggles[std::size_t(which)];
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
        QCOMPARE(windows().window(which), w);
        QVERIFY(w->isVisible());
    }

    void authorIndexCloseOnlyHides()
    {
        frmAutorList *index = windows().autorList();
        index->show();
        index->closeButton()->click();
        QVERIFY(!index->isVisible());
        for (QPushButton *toggle : m_toggles)
            QVERIFY(!toggle->isChecked());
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
        const auto b = Qt::MouseButton(button);
        sendMouse(strip, QEvent::MouseButtonPress, {50, 5}, b, b);
        sendMouse(strip, QEvent::MouseMove, {80, 25}, Qt::NoButton, b);
        sendMouse(strip, QEvent::MouseButtonRelease, {80, 25}, b, Qt::NoButton);
        QCOMPARE(w->pos(), QPoint(100, 200) + moved);
    }

    void writerDefaultPlace_data()
    {
        QTest::addColumn<int>("screenTwips");
        QTest::addColumn<bool>("atListEdge");
        QTest::newRow("wide screen: beside both") << 12000 << false;
        QTest::newRow("narrow screen: at the book list's edge") << 7995 << true;
    }

    void writerDefaultPlace()
    {
        QFETCH(int, screenTwips);
        QFETCH(bool, atListEdge);
        ScreenMetrics::setOverride({screenTwips / 15, 900}, 96);
        frmSeznam *list = windows().seznam();
        frmKniha *book = windows().kniha();
        windows().setToggle(ToolWindows::BookList, true);
        windows().setToggle(ToolWindows::Book, true);
        list->moveTwips(500, H);
        book->setWidthTwips(5070);
        windows().placeAtDefault(ToolWindows::Writer);
        const int expected = atListEdge ? list->rightTwips() : list->widthTwips() + 5070;
        if (list->widthTwips() == 2880 && !atListEdge)
            QCOMPARE(expected, 7950);
        QCOMPARE(windows().autor()->leftTwips(), expected);
        QCOMPARE(windows().autor()->topTwips(), H);
    }

    void defaultPlaces()
    {
        frmSeznam *list = windows().seznam();
        frmKniha *book = windows().kniha();
        // The book window goes to 0 while the book list is hidden ...
        book->moveTwips(4000, 4000);
        book->arrangeButton()->click();
        QCOMPARE(book->pos(), QPoint(0, ScreenMetrics::toPixels(H)));
        // ... and beside it while it is shown.
        windows().setToggle(ToolWindows::BookList, true);
        list->moveTwips(3000, 5000);
        list->arrangeButton()->click();
        QCOMPARE(list->pos(), QPoint(0, ScreenMetrics::toPixels(H)));
        book->arrangeButton()->click();
        QCOMPARE(book->leftTwips(), list->rightTwips());

        frmHledat *search = windows().hledat();
        search->arrangeButton()->click();
        QCOMPARE(search->leftTwips(), book->rightTwips());
        QCOMPARE(search->topTwips(), H);

        frmFiltr *filter = windows().filtr();
        filter->moveTwips(300, 300);
        filter->arrangeButton()->click();
        QCOMPARE(filter->leftTwips(), 0);
        QCOMPARE(filter->topTwips(), H + 360);
        QCOMPARE(filter->widthTwips(), SW);
        QCOMPARE(filter->heightTwips(), SH - H - 360);
    }

    void arrangeAll_data()
    {
        QTest::addColumn<bool>("listShown");
        QTest::addColumn<bool>("bookShown");
        QTest::addColumn<bool>("writerShown");
        QTest::newRow("book window alone") << false << true << false;
        QTest::newRow("all three") << true << true << true;
        QTest::newRow("list and book window") << true << true << false;
        QTest::newRow("list and writer window") << true << false << true;
        QTest::newRow("none") << false << false << false;
    }

    void arrangeAll()
    {
        QFETCH(bool, listShown);
        QFETCH(bool, bookShown);
        QFETCH(bool, writerShown);
        frmSeznam *list = windows().seznam();
        frmKniha *book = windows().kniha();
        frmAutor *writer = windows().autor();
        frmFiltr *filter = windows().filtr();
        frmHledat *search = windows().hledat();
        const std::array<ToolWindow *, 3> three = {list, book, writer};
        for (ToolWindow *w : three)
            w->moveTwips(1995, 6000);
        search->moveTwips(705, 795);
        windows().setToggle(ToolWindows::BookList, listShown);
        windows().setToggle(ToolWindows::Book, bookShown);
        windows().setToggle(ToolWindows::Writer, writerShown);
        const int heights[3] = {list->height(), book->height(), writer->height()};

        windows().arrangeAll();

        int x = 0;
        if (listShown) {
            QCOMPARE(list->pos(), QPoint(ScreenMetrics::toPixels(1), ScreenMetrics::toPixels(H)));
            x = 1 + list->widthTwips();
        } else {
            QCOMPARE(list->leftTwips(), 1995);
        }
        if (bookShown) {
            QCOMPARE(book->x(), ScreenMetrics::toPixels(x));
            QCOMPARE(book->topTwips(), H);
            QCOMPARE(book->width(), ScreenMetrics::toPixels(writerShown ? 5070 : SW - x));
            x = x + (writerShown ? 5070 : SW - x);
        } else {
            QCOMPARE(book->leftTwips(), 1995);
        }
        if (writerShown) {
            QCOMPARE(writer->x(), ScreenMetrics::toPixels(x));
            QCOMPARE(writer->topTwips(), H);
        } else {
            QCOMPARE(writer->leftTwips(), 1995);
        }
        // Heights stay; the search window stays; the filter centre always moves.
        QCOMPARE(list->height(), heights[0]);
        QCOMPARE(book->height(), heights[1]);
        QCOMPARE(writer->height(), heights[2]);
        QCOMPARE(search->leftTwips(), 705);
        QCOMPARE(search->topTwips(), 795);
        QCOMPARE(filter->leftTwips(), 0);
        QCOMPARE(filter->topTwips(), H + 360);
        QCOMPARE(filter->widthTwips(), SW);
    }

    void minimizeHidesAndRestoreShowsAgain()
    {
        windows().setToggle(ToolWindows::BookList, true);
        windows().setToggle(ToolWindows::Filter, true);
        windows().kniha();
        windows().hideForMinimize();
        for (int i = 0; i < ToolWindows::ToggledCount; ++i)
            QVERIFY(!windows().exists(i) || !windows().window(i)->isVisible());
        QVERIFY(windows().isShown(ToolWindows::BookList));
        windows().restoreAfterMinimize();
        QVERIFY(windows().seznam()->isVisible());
        QVERIFY(windows().filtr()->isVisible());
        QVERIFY(!windows().kniha()->isVisible());
        // The toggles were not touched.
        QVERIFY(m_toggles[0]->isChecked());
        QVERIFY(m_toggles[4]->isChecked());
        QVERIFY(!m_toggles[1]->isChecked());
    }
};

QTEST_MAIN(TestToolWindows)
#include "test_toolwindows.moc"
