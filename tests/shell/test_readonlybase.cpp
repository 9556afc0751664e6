#include "ShellFixture.h"

#include "TestSupport.h"
#include "core/storage/BackupGenerations.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/BaseLock.h"
#include "core/storage/RecordCodec.h"
#include "ui/books/frmKniha.h"
#include "ui/shell/BaseOpener.h"
#include "ui/shell/frmMain.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QList<TestBases::Book> FiveBooks = {{u"Babička"_s, u"Božena Němcová"_s},
                                          {u"Krakatit"_s, u"Karel Čapek"_s},
                                          {u"Máj"_s, u"Karel Hynek Mácha"_s},
                                          {u"Osudy dobrého vojáka Švejka"_s, u"Jaroslav Hašek"_s},
                                          {u"Povídky malostranské"_s, u"Jan Neruda"_s}};

} // namespace

// Bases that are looked at, not edited: a backup generation and a base whose
// book file is damaged. Driven through the main window's commands, judged by
// the files in the folders.
class TestReadOnlyBase : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ShellFixture> m_fx;
    std::unique_ptr<frmMain> m_main;

    AppState &state() { return m_fx->state; }
    ScriptedDialogService &dialogs() { return m_fx->dialogs; }
    QString base() { return m_fx->path(u"knihovna"_s); }
    QString generation() { return base() + u"/Zálohy/2026-12-13_120000"_s; }
    QAction *action(const char *name) { return m_main->findChild<QAction *>(QLatin1String(name)); }

    bool start()
    {
        m_main = std::make_unique<frmMain>(*m_fx->shell);
        m_main->setSplashEnabled(false);
        return m_main->startUp();
    }

    // The base with five books, and a generation of it holding only the first.
    void writeBaseWithGeneration()
    {
        TestBases::write(generation(), {FiveBooks.first()}, {u"Božena Němcová"_s});
        TestBases::write(base(), FiveBooks, {u"Karel Čapek"_s});
    }

    void openWithCommand(const QString &folder, DialogService::Answer answer)
    {
        dialogs().answerFolder(folder);
        dialogs().answerMessage(answer);
        m_main->cmdOpenBase();
    }

    bool isReadOnlyCaption() { return m_main->windowTitle().endsWith(u" (jen pro čtení)"_s); }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() { m_fx = std::make_unique<ShellFixture>(QSize(1280, 1024), 96); }

    void cleanup()
    {
        setFolderWritableTest({});
        m_main.reset();
        QCOMPARE(dialogs().pendingAnswers(), qsizetype(0));
        m_fx.reset();
    }

    // A base in a folder the user may not write into: the program says the
    // folder is read-only and offers to open the base so, instead of calling
    // it no base. "Ano" opens it read-only and nothing is written into it;
    // "Ne" opens nothing.
    void readOnlyFolderIsOfferedReadOnly_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("opened read-only") << true;
        QTest::newRow("not opened") << false;
    }
    void readOnlyFolderIsOfferedReadOnly()
    {
        QFETCH(bool, yes);
        TestBases::write(base(), FiveBooks, {u"Karel Čapek"_s});
        const auto before = TestBases::snapshot(base());
        const QString readOnly = withTrailingSeparator(base());
        setFolderWritableTest([readOnly](const QString &folder) { return withTrailingSeparator(folder) != readOnly; });
        QVERIFY(start());
        openWithCommand(base(), yes ? DialogService::Answer::Yes : DialogService::Answer::No);
        QCOMPARE(dialogs().shown().size(), 2); // the folder picked, then the one question
        QCOMPARE(dialogs().last().title, u"Složka jen pro čtení"_s);
        QVERIFY(dialogs().last().text.contains(u"je jen pro čtení"_s));
        QVERIFY(!dialogs().last().text.contains(u"neobsahuje databázi"_s));
        QCOMPARE(dialogs().last().buttons, DialogService::Buttons::YesNo);
        QCOMPARE(state().base.isOpen, yes);
        if (yes) {
            QCOMPARE(state().base.access, BaseAccess::ReadOnly);
            QCOMPARE(state().base.books.count(), 5);
            QVERIFY(isReadOnlyCaption());
            QVERIFY(!action("mnuUlozit")->isEnabled());
        }
        m_main->close();
        m_main.reset();
        QCOMPARE(TestBases::snapshot(base()), before);
    }

    // "Ne" opens the backup read-only: the caption says so, nothing can be
    // typed or saved, and after the program ends the folder holds exactly
    // what it held (no lock file, no remembered lists).
    void backupOpensReadOnlyAndIsNeverWritten()
    {
        writeBaseWithGeneration();
        const auto before = TestBases::snapshot(generation());
        QVERIFY(start());
        openWithCommand(generation(), DialogService::Answer::No);
        QVERIFY(dialogs().last().text.contains(u"záloha databáze"_s));
        QCOMPARE(dialogs().last().buttons, DialogService::Buttons::YesNoCancel);
        QVERIFY(state().base.isOpen);
        QCOMPARE(state().base.access, BaseAccess::Backup);
        QVERIFY(isReadOnlyCaption());
        QVERIFY(!action("mnuUlozit")->isEnabled());
        QVERIFY(!action("mnuObnovitZalohu")->isEnabled());
        QVERIFY(!QFileInfo::exists(generation() + u'/' + BaseLock::FileName));

        frmKniha *book = m_fx->shell->windows().kniha();
        auto *title = book->findChild<QLineEdit *>(u"txtJmenoKnihy"_s);
        QCOMPARE(title->text(), u"Babička"_s);
        book->show();
        QTest::keyClicks(title, u" zmena"_s);
        QCOMPARE(CleanFixed(state().base.books[0].title), u"Babička"_s);
        QVERIFY(!state().BaseModified);

        m_main->show();
        QTest::keySequence(m_main.get(), QKeySequence(Qt::CTRL | Qt::Key_S));
        m_main->close();
        m_main.reset();
        QCOMPARE(TestBases::snapshot(generation()), before);
    }

    // "Ano" puts the generation back into its base (keeping the state it
    // replaces as a new generation) and opens the base itself, writable.
    void backupRestoredIntoItsBase()
    {
        writeBaseWithGeneration();
        const QByteArray kept = TestSupport::readAll(generation() + u"/base.svd"_s);
        const QByteArray replaced = TestSupport::readAll(base() + u"/base.svd"_s);
        QVERIFY(start());
        openWithCommand(generation(), DialogService::Answer::Yes);
        QCOMPARE(state().base.folder, withTrailingSeparator(base()));
        QCOMPARE(state().base.access, BaseAccess::Writable);
        QVERIFY(!isReadOnlyCaption());
        QCOMPARE(state().base.books.count(), 1);
        QCOMPARE(TestSupport::readAll(base() + u"/base.svd"_s), kept);
        bool replacedKept = false;
        for (const BackupGeneration &g : BackupGenerations(base()).list())
            replacedKept = replacedKept || TestSupport::readAll(g.folder + u"base.svd"_s) == replaced;
        QVERIFY(replacedKept);
    }

    // "Storno" opens nothing: the base open before stays.
    void backupCancelledKeepsTheOpenBase()
    {
        writeBaseWithGeneration();
        m_fx->store(u"General/LoadBase"_s, base());
        QVERIFY(start());
        openWithCommand(generation(), DialogService::Answer::Cancel);
        QCOMPARE(state().base.folder, withTrailingSeparator(base()));
        QCOMPARE(state().base.books.count(), 5);
        QVERIFY(action("mnuUlozit")->isEnabled());
    }

    // A copies length gone wrong in the third record: the base opens with the
    // two books before it, read-only, with a message naming the record; the
    // repair command reads on behind it (keeping the record whose length
    // alone was wrong), keeps the original file beside the base and makes
    // the base writable again.
    void damagedBaseOpensReadOnlyUntilRepaired()
    {
        TestBases::write(base(), FiveBooks, {u"Karel Čapek"_s});
        const QString bookFile = base() + u"/base.svd"_s;
        QByteArray bytes = TestSupport::readAll(bookFile);
        const qint64 third = 2 * qint64(RecordCodec::BookFixedSize);
        QCOMPARE(RecordCodec::copiesLength(bytes.constData()), quint16(0));
        bytes[third + RecordCodec::CopiesLengthOffset + 1] = char(0x10);
        TestSupport::writeAll(bookFile, bytes);
        m_fx->store(u"General/LoadBase"_s, base());

        dialogs().answerMessage(DialogService::Answer::No);
        QVERIFY(start());
        QVERIFY2(dialogs().last().text.contains(u"od záznamu 3 (bajt %1)"_s.arg(third)),
                 qPrintable(dialogs().last().text));
        QCOMPARE(state().base.books.count(), 2);
        QCOMPARE(state().base.access, BaseAccess::Damaged);
        QVERIFY(isReadOnlyCaption());
        QVERIFY(!action("mnuUlozit")->isEnabled());
        QVERIFY(action("mnuOpravit")->isEnabled());
        QCOMPARE(TestSupport::readAll(bookFile), bytes);

        dialogs().answerMessage(DialogService::Answer::Ok);
        action("mnuOpravit")->trigger();
        QVERIFY2(dialogs().last().text.contains(u"base.svd.poškozený-"_s), qPrintable(dialogs().last().text));
        QCOMPARE(state().base.access, BaseAccess::Writable);
        QVERIFY(!isReadOnlyCaption());
        QVERIFY(action("mnuUlozit")->isEnabled());
        // Only the length was wrong: the third book is kept whole.
        QCOMPARE(state().base.books.count(), 5);
        QCOMPARE(CleanFixed(state().base.books[2].title), u"Máj"_s);
        QCOMPARE(CleanFixed(state().base.books[3].title), u"Osudy dobrého vojáka Švejka"_s);
        const QStringList copies = QDir(base()).entryList({u"base.svd.poškozený-*"_s}, QDir::Files);
        QCOMPARE(copies.size(), 1);
        QCOMPARE(TestSupport::readAll(base() + u'/' + copies.first()), bytes);
    }
};

QTEST_MAIN(TestReadOnlyBase)
#include "test_readonlybase.moc"
