#include "CliRun.h"
#include "MainWindowRun.h"

#include "core/loans/LoanBook.h"
#include "core/loans/LoansFile.h"
#include "core/storage/BackupGenerations.h"
#include "core/storage/BaseLock.h"

#include <QApplication>
#include <QDirIterator>
#include <QMenu>
#include <QtTest>

namespace {

QList<BookRecord> fourBooks()
{
    QList<BookRecord> books;
    for (const char16_t *title : {u"Alfa", u"Beta", u"Gama", u"Delta"}) {
        BookRecord book;
        SetFixed(book.title, title);
        SetFixed(book.author, u"Autor");
        books.append(book);
    }
    return books;
}

const QByteArray LoansText = "svazkovna-loans 1\n"
                             "borrower\tEva\n"
                             "loan\t2\tGama\tAutor\tEva\t2026-11-01\t\t\t\n"
                             "loan\t3\tDelta\tAutor\tEva\t2026-01-01\t\t2026-02-01\t\n";

// Every file of a base folder by its path inside it, as a save leaves it. A
// backup generation is named by the time of its save, and its own note says
// that time: both are left out, so two saves of the same base compare
// equal; so is the notes file, which the program makes when it opens a base.
QMap<QString, QByteArray> savedFiles(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QStringList parts = QDir(folder).relativeFilePath(file).split(u'/');
        if (parts.last() == BaseLock::FileName || parts.last() == BackupGenerations::InfoFile
            || parts.last() == BaseFiles::MemoFile)
            continue;
        if (parts.first() == BackupGenerations::FolderName && parts.size() > 2)
            parts[1] = QStringLiteral("<generation>");
        files.insert(parts.join(u'/'), TestSupport::readAll(file));
    }
    return files;
}

} // namespace

// Loans survive what a person does in the program: deleting a book before
// a lent one in the book list and saving on the way out.
class TestLoansProgram final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { m_run = std::make_unique<MainWindowRun>(); }
    void cleanup()
    {
        if (m_run->running())
            QCOMPARE(m_run->dialogs().pendingAnswers(), qsizetype(0));
        m_run.reset();
    }

    void deletingABookBeforeALentOneKeepsTheLoan();
    void damagedLoansFileIsToldAndKept();
    void loanFollowsItsBookThroughDeleteSaveUndo();
    void programAndCommandLineSaveTheSameFiles();

private:
    std::unique_ptr<MainWindowRun> m_run;
};

void TestLoansProgram::deletingABookBeforeALentOneKeepsTheLoan()
{
    MainWindowRun &run = *m_run;
    run.writeBase(fourBooks());
    TestSupport::writeAll(run.folder() + LoansFile::FileName, LoansText);
    run.start();
    QCOMPARE(run.dialogs().shown().size(), 0);

    // Right-click "Beta" and choose "Smazat knihu" from its menu.
    run.clickRow(run.rowOfTitle(QStringLiteral("Beta")), Qt::RightButton);
    QMenu *menu = run.list()->popupMenu();
    QTRY_VERIFY(menu->isVisible());
    QAction *remove = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text() == QStringLiteral("&Smazat knihu"))
            remove = action;
    }
    QVERIFY(remove);
    run.dialogs().answerMessage(DialogService::Answer::Yes);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(remove).center());
    QTRY_COMPARE(run.rowOfTitle(QStringLiteral("Beta")), -1);
    run.close(true);

    QCOMPARE(run.savedBooks().size(), 3);
    QCOMPARE(TestSupport::readAll(run.folder() + LoansFile::FileName),
             QByteArray("svazkovna-loans 2\n"
                        "borrower\tEva\n"
                        "loan\t1\tGama\tAutor\tEva\t2026-11-01\t\t\t\t\t\t\t\t\n"
                        "loan\t2\tDelta\tAutor\tEva\t2026-01-01\t\t2026-02-01\t\t\t\t\t\t\n"));
    // Started again, the program finds the loan on "Gama".
    run.start();
    const LoanBook &loans = run.shell().loans();
    QCOMPARE(loans.state(), LoanBook::State::Ready);
    const int gama = loans.openLoanOf(1);
    QVERIFY(gama >= 0);
    QCOMPARE(CleanFixed(run.state().base.books[1].title), QStringLiteral("Gama"));
    QCOMPARE(loans.loans()[gama].borrower, QStringLiteral("Eva"));
    run.close({});
}

void TestLoansProgram::damagedLoansFileIsToldAndKept()
{
    MainWindowRun &run = *m_run;
    run.writeBase(fourBooks());
    const QByteArray damaged = QByteArray(LoansText).replace("2026-11-01", "2026-11-31");
    run.start();
    // The file is damaged while the program runs; the user opens the base again.
    TestSupport::writeAll(run.folder() + LoansFile::FileName, damaged);
    run.dialogs().answerFolder(run.folder());
    run.dialogs().answerMessage(DialogService::Answer::Ok);
    run.main()->cmdOpenBase();
    QVERIFY(run.state().base.isOpen);
    QCOMPARE(run.dialogs().shown().size(), 2);
    QCOMPARE(run.dialogs().last().title, QStringLiteral("Výpůjčky"));
    QVERIFY(run.dialogs().last().text.contains(QStringLiteral("je poškozený (řádek 3: neplatné datum)")));
    QCOMPARE(run.list()->rowCount(), 4);

    // An edit saved on the way out saves the books and leaves the loans file to be mended.
    SetFixed(run.state().base.books[0].title, u"Alfa 2");
    run.state().BaseModified = true;
    run.close(true);
    QCOMPARE(CleanFixed(run.savedBooks().first().title), QStringLiteral("Alfa 2"));
    QCOMPARE(TestSupport::readAll(run.folder() + LoansFile::FileName), damaged);
}

void TestLoansProgram::loanFollowsItsBookThroughDeleteSaveUndo()
{
    MainWindowRun &run = *m_run;
    run.writeBase(fourBooks());
    TestSupport::writeAll(run.folder() + LoansFile::FileName, LoansText);
    run.start();
    run.main()->show();
    QVERIFY(QTest::qWaitForWindowExposed(run.main()));
    const auto press = [&run](Qt::Key key) {
        run.main()->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), run.main());
        QTest::keyClick(run.main(), key, Qt::ControlModifier);
    };

    // "Gama" is lent: deleted after the question, saved with Ctrl+S.
    run.clickRow(run.rowOfTitle(QStringLiteral("Gama")), Qt::RightButton);
    QMenu *menu = run.list()->popupMenu();
    QTRY_VERIFY(menu->isVisible());
    QAction *remove = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text() == QStringLiteral("&Smazat knihu"))
            remove = action;
    }
    QVERIFY(remove);
    run.dialogs().answerMessage(DialogService::Answer::Yes);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(remove).center());
    QTRY_COMPARE(run.rowOfTitle(QStringLiteral("Gama")), -1);
    press(Qt::Key_S);
    QCOMPARE(run.savedBooks().size(), 3);
    QVERIFY(TestSupport::readAll(run.folder() + LoansFile::FileName).contains("loan\t-\tGama\t"));

    // Ctrl+Z brings the book back lent, so it cannot be lent a second time.
    press(Qt::Key_Z);
    QTRY_VERIFY(run.rowOfTitle(QStringLiteral("Gama")) >= 0);
    const LoanBook &loans = run.shell().loans();
    QVERIFY(loans.openLoanOf(2) >= 0);
    QString error;
    QVERIFY(!run.shell().loans().lend(run.state().base, 2, {QStringLiteral("Jan"), QDate(2026, 12, 1), {}, {}},
                                      &error));

    // Redoing the deletion asks as deleting does; "Ne" keeps the book.
    const qsizetype asked = run.dialogs().shown().size();
    run.dialogs().answerMessage(DialogService::Answer::No);
    press(Qt::Key_Y);
    QCOMPARE(run.dialogs().shown().size(), asked + 1);
    QCOMPARE(run.dialogs().last().text, QStringLiteral("Kniha je půjčena (Eva, od 1. 11. 2026). Opravdu ji chcete smazat?"));
    QVERIFY(run.rowOfTitle(QStringLiteral("Gama")) >= 0);

    run.close(true);
    QCOMPARE(run.savedBooks().size(), 4);
    QVERIFY(TestSupport::readAll(run.folder() + LoansFile::FileName).contains("loan\t2\tGama\tAutor\tEva\t"));
    run.start();
    QCOMPARE(run.shell().loans().loans()[run.shell().loans().openLoanOf(2)].borrower, QStringLiteral("Eva"));
    run.close({});
}

// The program's Ctrl+S and "svazkovna-cli resave" are one save: the same
// base with an older loans file comes out as the same files, the loans
// file rewritten and the replaced files kept as a backup generation.
void TestLoansProgram::programAndCommandLineSaveTheSameFiles()
{
    MainWindowRun &run = *m_run;
    run.writeBase(fourBooks());
    TestSupport::writeAll(run.folder() + LoansFile::FileName, LoansText);
    const QString copy = run.outside(QStringLiteral("kopie")) + u'/';
    QVERIFY(QDir().mkpath(copy));
    for (const QString &name : QDir(run.folder()).entryList(QDir::Files))
        QVERIFY(QFile::copy(run.folder() + name, copy + name));

    run.start();
    run.main()->show();
    QVERIFY(QTest::qWaitForWindowExposed(run.main()));
    run.main()->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), run.main());
    QTest::keyClick(run.main(), Qt::Key_S, Qt::ControlModifier);
    run.close({});

    const CliRunner::Run resaved = CliRunner::run({QStringLiteral("resave"), copy});
    QCOMPARE(resaved.code, 0);
    QCOMPARE(resaved.out, QStringLiteral("Uloženo.\n"));

    const QMap<QString, QByteArray> program = savedFiles(run.folder());
    QVERIFY(program.value(LoansFile::FileName).startsWith("svazkovna-loans 2\n"));
    QVERIFY(program.contains(BackupGenerations::FolderName + QStringLiteral("/<generation>/") + LoansFile::FileName));
    const QMap<QString, QByteArray> commandLine = savedFiles(copy);
    QCOMPARE(program.keys(), commandLine.keys());
    for (auto file = program.cbegin(); file != program.cend(); ++file)
        QVERIFY2(file.value() == commandLine.value(file.key()), qPrintable(file.key()));
}

QTEST_MAIN(TestLoansProgram)
#include "test_loansprogram.moc"
