#include "BookFixture.h"
#include "MainWindowRun.h"

#include "core/lookup/BookFill.h"
#include "core/lookup/FoundBook.h"
#include "core/search/FilterTableModel.h"
#include "core/storage/AppState.h"
#include "ui/books/BookLookupPanel.h"
#include "ui/books/frmEditor.h"
#include "ui/books/frmKniha.h"
#include "ui/search/frmFiltr.h"
#include "ui/shell/EditHistory.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QToolBar>
#include <QUndoStack>

using Answer = DialogService::Answer;

namespace {

BookRecord book(const QString &title, const QString &author)
{
    return BookFixture::book({{Item::Title, title}, {Item::Part, QStringLiteral("0101")}, {Item::Author, author}});
}

// In file order; the list and the filter table show Alfa, Beta, Delta, Gama.
QList<BookRecord> fourBooks()
{
    return {book(QStringLiteral("Gama"), QStringLiteral("Čapek")), book(QStringLiteral("Alfa"), QStringLiteral("Neruda")),
            book(QStringLiteral("Delta"), QStringLiteral("Němcová")), book(QStringLiteral("Beta"), QStringLiteral("Čapek"))};
}

} // namespace

// Undo and redo through the real windows: keys typed into the boxes, rows
// picked with the mouse, Ctrl+Z and Ctrl+Y as a person presses them; what
// counts is what the windows show and what a save puts on disk.
class TestUndo final : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindowRun> m_run;
    MainWindowRun &run() { return *m_run; }

    QLineEdit *line(const char *name) { return run().book()->findChild<QLineEdit *>(QLatin1String(name)); }
    const BookRecord &record(int index) { return run().state().base.books[index]; }
    QUndoStack &stack() { return run().shell().history().stack(); }

    // The application's active window is the one its keys go to.
    void activate(QWidget *window)
    {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), window);
    }

    // A box clicked into, then typed into.
    void typeInto(QLineEdit *box, const QString &text)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClicks(box, text);
    }

    // The program on four books with its main window up, whose "Úpravy"
    // menu holds the keys.
    void start()
    {
        run().writeBase(fourBooks());
        run().start();
        run().main()->show();
        QVERIFY(QTest::qWaitForWindowExposed(run().main()));
    }

    // The keys pressed in a window: a progress window shown on the way may
    // have taken the activation with it.
    void undoKey(QWidget *at)
    {
        activate(at->window());
        QTest::keyClick(at, Qt::Key_Z, Qt::ControlModifier);
    }
    void redoKey(QWidget *at)
    {
        activate(at->window());
        QTest::keyClick(at, Qt::Key_Y, Qt::ControlModifier);
    }

    QString changedPanel()
    {
        run().main()->refresh();
        return run().list()->statusText(1);
    }

    // The filter centre shown, active and filled with the book list.
    frmFiltr *filledFilter()
    {
        frmFiltr *filter = run().windows().filtr();
        filter->show();
        activate(filter);
        QTest::keyClick(filter->table(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier); // "Nový seznam"
        return filter;
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { m_run = std::make_unique<MainWindowRun>(); }
    void cleanup()
    {
        if (m_run->running())
            QCOMPARE(run().dialogs().pendingAnswers(), qsizetype(0));
        m_run.reset();
    }

    // Typing in one box is one step until the box loses the focus; Ctrl+Z
    // puts the box and the record back, step by step, and Ctrl+Y and
    // Ctrl+Shift+Z bring them again. The menu names each step. What is
    // saved at the end is what the boxes show.
    void typingIsOneStepPerBox()
    {
        start();
        run().clickRow(run().rowOfTitle(QStringLiteral("Delta")));
        const int delta = run().list()->selectedRecord();
        activate(run().book());

        typeInto(line("txtRok"), QStringLiteral("1999"));
        QTest::keyClick(line("txtRok"), Qt::Key_Tab); // the focus moves on: the step is sealed
        typeInto(line("txtIsbn"), QStringLiteral("80-1"));
        QTest::keyClick(line("txtIsbn"), Qt::Key_Tab);
        QCOMPARE(CleanFixed(record(delta).year), QStringLiteral("1999"));
        QCOMPARE(stack().count(), 2);
        QCOMPARE(run().main()->undoAction()->text(), QStringLiteral("&Zpět: ISBN knihy „Delta“"));

        undoKey(run().book());
        QCOMPARE(line("txtIsbn")->text(), QString());
        QCOMPARE(CleanFixed(record(delta).isbn), QString());
        QCOMPARE(line("txtRok")->text(), QStringLiteral("1999"));
        QCOMPARE(run().main()->undoAction()->text(), QStringLiteral("&Zpět: Rok vydání knihy „Delta“"));
        QCOMPARE(run().main()->redoAction()->text(), QStringLiteral("Z&novu: ISBN knihy „Delta“"));

        undoKey(run().book());
        QCOMPARE(line("txtRok")->text(), QString());
        QCOMPARE(record(delta), run().savedBooks().at(delta));
        QVERIFY(!run().state().BaseModified); // back where the base was opened
        QVERIFY(!run().main()->undoAction()->isEnabled());

        redoKey(run().book());
        QCOMPARE(line("txtRok")->text(), QStringLiteral("1999"));
        activate(run().book());
        QTest::keyClick(run().book(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(line("txtIsbn")->text(), QStringLiteral("80-1"));
        QVERIFY(run().state().BaseModified);

        run().close(true);
        const QList<BookRecord> saved = run().savedBooks();
        QCOMPARE(CleanFixed(saved.at(delta).year), QStringLiteral("1999"));
        QCOMPARE(CleanFixed(saved.at(delta).isbn), QStringLiteral("80-1"));
    }

    // Ctrl+Z pressed while the box still has the focus is the program's
    // undo, not the box's own: the record follows, and Ctrl+Y redoes it.
    void undoKeyInsideTheBoxReachesTheRecord()
    {
        start();
        run().clickRow(run().rowOfTitle(QStringLiteral("Alfa")));
        const int alfa = run().list()->selectedRecord();
        activate(run().book());
        typeInto(line("txtRok"), QStringLiteral("1850"));
        undoKey(line("txtRok"));
        QCOMPARE(line("txtRok")->text(), QString());
        QCOMPARE(CleanFixed(record(alfa).year), QString());
        QVERIFY(stack().canRedo());
        redoKey(line("txtRok"));
        QCOMPARE(CleanFixed(record(alfa).year), QStringLiteral("1850"));
    }

    // A title edit undone: the row shows the old title at its sorted place
    // again, selected, and the book window shows it.
    void titleEditUndoneMovesTheRowBack()
    {
        start();
        run().clickRow(run().rowOfTitle(QStringLiteral("Alfa")));
        const int alfa = run().list()->selectedRecord();
        activate(run().book());
        QLineEdit *title = line("txtJmenoKnihy");
        typeInto(title, QStringLiteral("a"));
        QTest::keyClick(title, Qt::Key_Tab);
        QCOMPARE(run().rowOfTitle(QStringLiteral("Alfaa")), 0);
        run().clickRow(run().rowOfTitle(QStringLiteral("Gama")));
        undoKey(run().list());
        QCOMPARE(run().list()->listedTitles(),
                 (QStringList{QStringLiteral("Alfa"), QStringLiteral("Beta"), QStringLiteral("Delta"),
                              QStringLiteral("Gama")}));
        QCOMPARE(run().list()->selectedRecord(), alfa);
        QCOMPARE(title->text(), QStringLiteral("Alfa"));
    }

    // Three books picked with the mouse and deleted in the filter centre
    // are one step: undone, all three are back at their indexes, in the book
    // list and in the table; redone, gone again; saved after the undo, the
    // file on disk holds all four books as they were.
    void filterDeleteOfThreeBooksComesBack()
    {
        start();
        const QList<BookRecord> original = run().savedBooks();
        frmFiltr *filter = filledFilter();
        QTreeView *table = filter->table();
        QCOMPARE(filter->model()->rowCount(), 4);
        QWidget *viewport = table->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, run().rowCentre(table, 0));
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, run().rowCentre(table, 1));
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, run().rowCentre(table, 3));
        QCOMPARE(filter->selectedRows(), (QList<int>{0, 1, 3}));
        activate(filter);
        run().dialogs().answerMessage(Answer::Yes);
        QTest::keyClick(table, Qt::Key_Delete, Qt::ShiftModifier); // "Smazat knihu(y)"
        QCOMPARE(filter->model()->rowCount(), 1);
        QCOMPARE(run().list()->rowCount(), 1);
        QCOMPARE(run().main()->undoAction()->text(), QStringLiteral("&Zpět: Smazání 3 knih"));

        undoKey(table);
        for (int i = 0; i < original.size(); ++i)
            QCOMPARE(record(i), original.at(i));
        QCOMPARE(run().list()->rowCount(), 4);
        QCOMPARE(filter->model()->rowCount(), 4);
        QVERIFY(!run().state().BaseModified);

        redoKey(table);
        QCOMPARE(run().list()->rowCount(), 1);
        QCOMPARE(filter->model()->rowCount(), 1);
        QVERIFY(run().state().BaseModified);

        undoKey(table);
        run().main()->saveBase();
        QCOMPARE(run().savedBooks(), original);
        run().close(std::nullopt);
    }

    // Hiding changes no book, yet Ctrl+Z shows the hidden rows again.
    void filterHideIsUndone()
    {
        start();
        frmFiltr *filter = filledFilter();
        QTreeView *table = filter->table();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, run().rowCentre(table, 2));
        activate(filter);
        QTest::keyClick(table, Qt::Key_H, Qt::ControlModifier); // "Schovat knihu(y)"
        QCOMPARE(filter->model()->rowCount(), 3);
        QCOMPARE(filter->model()->hiddenCount(), 1);
        QVERIFY(!run().state().BaseModified);
        undoKey(table);
        QCOMPARE(filter->model()->rowCount(), 4);
        QCOMPARE(filter->model()->hiddenCount(), 0);
        redoKey(table);
        QCOMPARE(filter->model()->rowCount(), 3);
        QCOMPARE(filter->model()->hiddenCount(), 1);
    }

    // A book added and a book deleted from the book list's toolbar: undone,
    // the added book leaves the list (deleted in place, no index shifts) and
    // the deleted one returns, selected and shown.
    void bookListAddAndDeleteAreUndone()
    {
        start();
        auto *tools = run().list()->findChild<QToolBar *>(QStringLiteral("toolKniha"));
        QAction *add = tools->actions().at(0);
        QAction *remove = tools->actions().at(1);
        QTest::mouseClick(tools->widgetForAction(add), Qt::LeftButton);
        QCOMPARE(run().list()->rowCount(), 5);
        QCOMPARE(run().state().base.books.count(), 5);
        undoKey(run().list());
        QCOMPARE(run().list()->rowCount(), 4);
        QVERIFY(isDeleted(record(4)));
        redoKey(run().list());
        QCOMPARE(run().list()->rowCount(), 5);
        QCOMPARE(run().list()->selectedRecord(), 4);
        QCOMPARE(line("txtJmenoKnihy")->text(), QStringLiteral("Nový záznam"));

        run().clickRow(run().rowOfTitle(QStringLiteral("Delta")));
        const int delta = run().list()->selectedRecord();
        run().dialogs().answerMessage(Answer::Yes);
        QTest::mouseClick(tools->widgetForAction(remove), Qt::LeftButton);
        QCOMPARE(run().rowOfTitle(QStringLiteral("Delta")), -1);
        undoKey(run().list());
        QCOMPARE(run().list()->selectedRecord(), delta);
        QCOMPARE(line("txtJmenoKnihy")->text(), QStringLiteral("Delta"));
        QCOMPARE(run().list()->rowCount(), 5);
    }

    // A fill from an ISBN lookup writes the record as one step: the book
    // window and the list show what it wrote, cut as the boxes cut a typed
    // text, and one undo takes all of it back.
    void isbnFillIsOneStep()
    {
        start();
        run().clickRow(run().rowOfTitle(QStringLiteral("Gama")));
        const int gama = run().list()->selectedRecord();
        const BookRecord before = record(gama);
        FoundBook found;
        found.source = QStringLiteral("zkouška");
        found.setItem(Item::Title, QStringLiteral("Aleph"));
        found.setItem(Item::Publisher, QStringLiteral("Odeon"));
        found.setItem(Item::Year, QStringLiteral("19691"));
        found.setItem(Item::Isbn, QStringLiteral("80-207-0001-1"));
        QSignalSpy announced(&run().shell().history(), &EditHistory::recordsChanged);
        const QStringList notes = run().book()->isbnLookup()->fill(found, BookFill::Mode::All);
        QCOMPARE(notes.size(), 1); // the year's fifth digit
        QCOMPARE(announced.count(), 1);
        QCOMPARE(CleanFixed(record(gama).publisher), QStringLiteral("Odeon"));
        QCOMPARE(CleanFixed(record(gama).year), QStringLiteral("1969"));
        QCOMPARE(line("txtRok")->text(), QStringLiteral("1969"));
        QCOMPARE(line("txtJmenoKnihy")->text(), QStringLiteral("Aleph"));
        // The row took its new title and its place at the top, still selected.
        QCOMPARE(run().list()->listedTitles().first(), QStringLiteral("Aleph"));
        QCOMPARE(run().list()->selectedRecord(), gama);
        QCOMPARE(stack().count(), 1);
        QCOMPARE(run().main()->undoAction()->text(), QStringLiteral("&Zpět: Doplnění knihy „Gama“ podle ISBN"));
        undoKey(run().book());
        QCOMPARE(record(gama), before);
        QCOMPARE(line("txtRok")->text(), QString());
        QCOMPARE(line("txtJmenoKnihy")->text(), QStringLiteral("Gama"));
        QCOMPARE(run().list()->listedTitles().last(), QStringLiteral("Gama"));
    }

    // Every change, undo and redo is announced once, saying which book
    // changed and what brought it about.
    void changesAreAnnouncedOnce()
    {
        start();
        run().clickRow(run().rowOfTitle(QStringLiteral("Beta")));
        const int beta = run().list()->selectedRecord();
        activate(run().book());
        QSignalSpy announced(&run().shell().history(), &EditHistory::recordsChanged);
        typeInto(line("txtRok"), QStringLiteral("19"));
        undoKey(run().book());
        redoKey(run().book());
        QList<RecordsChanged::Cause> causes;
        for (const QList<QVariant> &signal : std::as_const(announced)) {
            const auto change = signal.first().value<RecordsChanged>();
            QCOMPARE(change.books, QVector<int>{beta});
            QVERIFY(change.writers.isEmpty());
            causes.append(change.cause);
        }
        using Cause = RecordsChanged::Cause;
        QCOMPARE(causes, (QList<Cause>{Cause::Edit, Cause::Edit, Cause::Undo, Cause::Redo}));
    }

    // The note editor's "&Ok" is one step, also for a book no longer shown.
    void noteEditorOkIsOneStep()
    {
        start();
        run().clickRow(run().rowOfTitle(QStringLiteral("Beta")));
        const int beta = run().list()->selectedRecord();
        QTest::mouseClick(run().book()->findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
        frmEditor *editor = run().book()->noteEditor();
        QVERIFY(editor->isVisible());
        QTest::keyClicks(editor->textBox(), QStringLiteral("Pro Betu"));
        run().clickRow(run().rowOfTitle(QStringLiteral("Delta")));
        QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("cmdOk")), Qt::LeftButton);
        QCOMPARE(CleanFixed(record(beta).note), QStringLiteral("Pro Betu"));
        QCOMPARE(stack().count(), 1);
        undoKey(run().list());
        QCOMPARE(CleanFixed(record(beta).note), QString());
        // The step shows its book.
        QCOMPARE(run().list()->selectedRecord(), beta);
        QCOMPARE(run().book()->noteBox()->toPlainText(), QString());
        redoKey(run().list());
        QCOMPARE(run().book()->noteBox()->toPlainText(), QStringLiteral("Pro Betu"));
    }

    // Undoing past the last save marks the base changed again; redoing up
    // to it clears the mark. The book list's panel shows it.
    void undoPastTheSavePointMarksTheBaseChanged()
    {
        start();
        run().clickRow(run().rowOfTitle(QStringLiteral("Beta")));
        activate(run().book());
        typeInto(line("txtRok"), QStringLiteral("2001"));
        run().main()->saveBase();
        QVERIFY(!run().state().BaseModified);
        QCOMPARE(changedPanel(), QString());
        undoKey(run().book());
        QVERIFY(run().state().BaseModified);
        QCOMPARE(changedPanel(), QStringLiteral("Změněno"));
        redoKey(run().book());
        QVERIFY(!run().state().BaseModified);
        QCOMPARE(changedPanel(), QString());
        run().close(std::nullopt);
    }

    // A change that is no step of the history (a loan) keeps the base
    // changed, whatever is undone, until the next save.
    void changeOutsideTheHistoryIsNeverUndoneAway_data()
    {
        QTest::addColumn<bool>("announced"); // told through noteChangeOutsideHistory, else the flag set directly
        QTest::newRow("announced") << true;
        QTest::newRow("flag set directly") << false;
    }
    void changeOutsideTheHistoryIsNeverUndoneAway()
    {
        QFETCH(bool, announced);
        start();
        run().clickRow(run().rowOfTitle(QStringLiteral("Beta")));
        activate(run().book());
        if (!announced)
            run().state().BaseModified = true; // as a loan sets it
        typeInto(line("txtRok"), QStringLiteral("2001"));
        if (announced)
            run().shell().history().noteChangeOutsideHistory();
        undoKey(run().book());
        QVERIFY(!stack().canUndo());
        QVERIFY(run().state().BaseModified);
        run().main()->saveBase();
        QVERIFY(!run().state().BaseModified);
        run().close(std::nullopt);
    }

    // Reverting to the saved base (or opening another) empties the history.
    void revertingEmptiesTheHistory()
    {
        start();
        run().clickRow(run().rowOfTitle(QStringLiteral("Beta")));
        activate(run().book());
        typeInto(line("txtRok"), QStringLiteral("2001"));
        run().shell().history().noteChangeOutsideHistory(); // a loan, say
        QVERIFY(stack().canUndo());
        run().dialogs().answerMessage(Answer::Yes);
        run().main()->revertBase();
        QCOMPARE(stack().count(), 0);
        QVERIFY(!run().main()->undoAction()->isEnabled());
        QVERIFY(!run().state().BaseModified);
        // Nothing of the discarded changes keeps the reverted base changed.
        run().clickRow(run().rowOfTitle(QStringLiteral("Beta")));
        activate(run().book());
        typeInto(line("txtRok"), QStringLiteral("1"));
        undoKey(run().book());
        QVERIFY(!run().state().BaseModified);
        run().close(std::nullopt);
    }
};

QTEST_MAIN(TestUndo)
#include "test_undo.moc"
