#include "ShellFixture.h"

#include "ui/shell/AppVersion.h"
#include "ui/shell/ProgramSetup.h"
#include "ui/shell/ToolWindow.h"
#include "ui/shell/ToolWindows.h"
#include "ui/shell/frmMain.h"

#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

using namespace Qt::StringLiterals;

// How the program names itself to the desktop: window captions exactly as
// the windows define them, and Qt's own texts in Czech.
class TestProgramSetup : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ShellFixture> m_fx;
    std::unique_ptr<frmMain> m_main;

    // Whether the program gave Qt a display name of its own: unset, it
    // follows the application name.
    static bool displayNameSet()
    {
        const QString name = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(u"svazkovna-probe"_s);
        const bool set = QGuiApplication::applicationDisplayName() != u"svazkovna-probe"_s;
        QCoreApplication::setApplicationName(name);
        return set;
    }

    // The caption the desktop shows: the platform window appends a display
    // name the program set, unless the title already ends with it.
    static QString shownCaption(QWidget *window)
    {
        QString caption = window->windowHandle() ? window->windowHandle()->title() : window->windowTitle();
        const QString display = QGuiApplication::applicationDisplayName();
        if (displayNameSet() && !caption.endsWith(display))
            caption += u" \u2014 "_s + display;
        return caption;
    }

    static QString buttonText(QMessageBox &box, QMessageBox::StandardButton which)
    {
        return box.button(which)->text().remove(u'&');
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        ProgramSetup::identify();
    }

    void init() { m_fx = std::make_unique<ShellFixture>(QSize(1280, 1024), 96); }

    void cleanup()
    {
        m_main.reset();
        QCOMPARE(m_fx->dialogs.pendingAnswers(), qsizetype(0));
        m_fx.reset();
    }

    void programIsNamedForTheDesktop()
    {
        QCOMPARE(QCoreApplication::applicationName(), u"Svazkovna"_s);
        QCOMPARE(QGuiApplication::desktopFileName(), u"svazkovna"_s);
        QVERIFY(!QGuiApplication::windowIcon().isNull());
    }

    void captionsAreTheWindowsOwn()
    {
        const QString base = m_fx->path(u"knihovna"_s);
        TestBases::write(base, {{u"Babička"_s, u"Božena Němcová"_s}});
        m_main = std::make_unique<frmMain>(*m_fx->shell);
        m_main->setSplashEnabled(false);
        QVERIFY(m_main->startUp());
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        QCOMPARE(shownCaption(m_main.get()), u"Svazkovna "_s + AppVersion::text() + u" - Nic není otevřeno"_s);

        // A base opened, its book list shown.
        m_fx->dialogs.answerFolder(base);
        m_main->cmdOpenBase();
        QVERIFY(m_fx->state.base.isOpen);
        QCOMPARE(shownCaption(m_main.get()),
                 u"Svazkovna "_s + AppVersion::text() + u":  Jan Novák  -  [Moje knihy]"_s);
        // Opening shows the book list by itself (nothing remembered), else its toggle does.
        if (!m_fx->shell->windows().isShown(ToolWindows::BookList))
            QTest::mouseClick(m_main->toggle(ToolWindows::BookList), Qt::LeftButton);
        QWidget *list = m_fx->shell->windows().window(ToolWindows::BookList);
        QTRY_VERIFY(list->isVisible());
        QVERIFY(!list->windowTitle().isEmpty());
        QCOMPARE(shownCaption(list), list->windowTitle());
    }

    void qtTextsAreCzech()
    {
        if (!QFile::exists(ProgramSetup::qtTranslationsFolder() + u"/qtbase_cs.qm"_s))
            QSKIP("Qt's Czech translation is not installed here (scripts/install-deps installs it).");
        QVERIFY(ProgramSetup::loadQtTranslation(*QCoreApplication::instance()));
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(buttonText(box, QMessageBox::Yes), u"Ano"_s);
        QCOMPARE(buttonText(box, QMessageBox::No), u"Ne"_s);
        QCOMPARE(buttonText(box, QMessageBox::Cancel), u"Zrušit"_s);
    }
};

QTEST_MAIN(TestProgramSetup)
#include "test_programsetup.moc"
