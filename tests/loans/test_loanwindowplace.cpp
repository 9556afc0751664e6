#include "ShellFixture.h"

#include "TestSupport.h"
#include "ui/loans/frmVypujcky.h"
#include "ui/shell/SessionSettings.h"
#include "ui/shell/ScreenMetrics.h"
#include "ui/shell/ToolWindows.h"
#include "ui/shell/frmMain.h"

#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// The loans window is the seventh tool window: its toggle in the main bar
// shows and hides it, it takes a default place beside the others, and its
// place is remembered like theirs.
class TestLoanWindowPlace final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        m_fx = std::make_unique<ShellFixture>(QSize(1280, 1024), 96);
        TestBases::write(base(), {{u"Alfa"_s, u"Autor"_s}});
        m_fx->store(u"General/LoadBase"_s, base());
    }
    void cleanup()
    {
        const qsizetype unused = m_fx->dialogs.pendingAnswers();
        m_main.reset();
        m_fx.reset();
        QCOMPARE(unused, qsizetype(0));
    }

    void toggleShowsAndHidesIt();
    void placeIsRemembered();
    void olderStoreGivesTheDefaultPlace();

private:
    QString base() const { return m_fx->path(u"knihovna"_s); }
    TestWindows windows() { return m_fx->shell->windows(); }
    void start()
    {
        m_main = std::make_unique<frmMain>(*m_fx->shell);
        m_main->setSplashEnabled(false);
        QVERIFY(m_main->startUp());
        QVERIFY(m_fx->state.base.isOpen);
    }
    // The program ends and starts again on the same settings.
    void restart()
    {
        m_main->close();
        m_main.reset();
        m_fx->reopenSettings();
        m_fx->shell = std::make_unique<ProgramUnderTest>(m_fx->state, m_fx->dialogs, *m_fx->settings);
        start();
    }

    std::unique_ptr<ShellFixture> m_fx;
    std::unique_ptr<frmMain> m_main;
};

void TestLoanWindowPlace::toggleShowsAndHidesIt()
{
    start();
    QPushButton *toggle = m_main->toggle(ToolWindows::Loans);
    QCOMPARE(toggle->text(), u"Výpů&jčky"_s);
    QVERIFY(toggle->isVisibleTo(m_main.get()));
    QVERIFY(toggle->isEnabled());
    QVERIFY(!windows().exists(ToolWindows::Loans));
    QTest::mouseClick(toggle, Qt::LeftButton);
    ToolWindow *loans = windows().window(ToolWindows::Loans);
    QVERIFY(loans->isVisible());
    QCOMPARE(loans->windowTitle(), u"Výpůjčky"_s);
    // Its default place lies below the main bar, clear of the book list's.
    QVERIFY(loans->y() >= m_main->frameGeometry().bottom());
    m_main->toggle(ToolWindows::BookList)->click();
    QVERIFY(!loans->geometry().intersects(windows().seznam()->geometry()));
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(!loans->isVisible());
    QVERIFY(!toggle->isChecked());
    // Its own "x" releases the toggle.
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(loans->isVisible());
    loans->closeButton()->click();
    QVERIFY(!loans->isVisible());
    QVERIFY(!toggle->isChecked());
}

void TestLoanWindowPlace::placeIsRemembered()
{
    m_fx->store(u"Windows/Pozice"_s, u"1"_s);
    m_fx->store(u"Windows/Zobrazeni"_s, u"1"_s);
    start();
    m_main->toggle(ToolWindows::Loans)->click();
    ToolWindow *loans = windows().window(ToolWindows::Loans);
    loans->moveTwips(3000, 4500);
    loans->resizeTwips(6000, 3000);

    restart();
    QVERIFY(windows().exists(ToolWindows::Loans));
    loans = windows().window(ToolWindows::Loans);
    QVERIFY(loans->isVisible());
    QVERIFY(m_main->toggle(ToolWindows::Loans)->isChecked());
    QCOMPARE(QRect(loans->leftTwips(), loans->topTwips(), loans->widthTwips(), loans->heightTwips()),
             QRect(3000, 4500, 6000, 3000));

    // Hidden at the end, hidden at the next start.
    m_main->toggle(ToolWindows::Loans)->click();
    restart();
    QVERIFY(!windows().isShown(ToolWindows::Loans));
    QVERIFY(!m_main->toggle(ToolWindows::Loans)->isChecked());
}

void TestLoanWindowPlace::olderStoreGivesTheDefaultPlace()
{
    // Written before the loans window existed: none of its keys.
    m_fx->store(u"Windows/Pozice"_s, u"1"_s);
    m_fx->store(u"Windows/Zobrazeni"_s, u"1"_s);
    m_fx->store(u"Windows/KnihaZ"_s, u"True"_s);
    start();
    QVERIFY(!windows().exists(ToolWindows::Loans));
    QVERIFY(!m_main->toggle(ToolWindows::Loans)->isChecked());
    m_main->toggle(ToolWindows::Loans)->click();
    ToolWindow *loans = windows().window(ToolWindows::Loans);
    // Its first place: at its own size (every column in view), over none of the shown windows.
    QCOMPARE(loans->size(), QSize(ScreenMetrics::toPixels(9000), ScreenMetrics::toPixels(4500)));
    for (int which = 0; which < ToolWindows::Count; ++which) {
        if (which != ToolWindows::Loans && windows().exists(which) && windows().window(which)->isVisible())
            QVERIFY(!windows().window(which)->geometry().intersects(loans->geometry()));
    }
}

QTEST_MAIN(TestLoanWindowPlace)
#include "test_loanwindowplace.moc"
