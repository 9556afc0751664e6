/*
 * Tests the writer window by driving it through the shell the way a user would, with a fresh Run
 * built for each test. The answers for the scripted dialogs are queued before the action that
 * shows those dialogs. Each test first builds records with the WriterFixture helpers, then calls
 * listWriters to leave the window as a load does. It then acts through the window's commands, or
 * through mouse and key events sent to the window's handle. Results are checked in the in-memory
 * records, the list model, the visible controls, the dialogs the service recorded and, for edits,
 * the writer file read back after a save. cleanup fails any test that leaves a queued answer
 * unused.
 */
#include "ProgramUnderTest.h"
#include "TestSupport.h"
#include "Typing.h"
#include "WriterFixture.h"

#include "core/pictures/PictureLoader.h"
#include "core/settings/SettingsStore.h"
#include "core/storage/AppState.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/RecordFiles.h"
#include "core/storage/RecordListModel.h"
#include "ui/books/frmKniha.h"
#include "ui/books/frmObrazek.h"
#include "ui/books/frmSeznam.h"
#include "ui/shell/BaseSaver.h"
#include "ui/shell/ProgressReporter.h"
#include "ui/shell/ScreenMetrics.h"
#include "ui/shell/ScriptedDialogService.h"
#include "ui/shell/Shell.h"
#include "ui/shell/ToolWindows.h"
#include "ui/writers/frmAutor.h"

#include <QClipboard>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QWindow>

#include <memory>
#include <numeric>

using namespace WriterFixture;
using Answer = DialogService::Answer;
using Icon = DialogService::Icon;
using Buttons = DialogService::Buttons;
using Kind = ScriptedDialogService::Kind;

namespace {

// One program run: a base in a temporary folder, the dialogs answered from
// a script, and the writer window as the shell creates it.
struct Run {
    // Declared first so it is built before settings, which asks it for a file path, and destroyed
    // last, which removes every file the test wrote.
    QTemporaryDir dir;
    // Holds the base records and the options; the shell and the window read and change this one
    // object, so tests set options and check BaseModified here.
    AppState state;
    // Gives back the queued answers in the order they were queued and records every dialog it
    // shows, whether or not an answer was waiting for it.
    ScriptedDialogService dialogs;
    // The settings go to an ini file inside the temporary folder, so a run reads and writes
    // nothing outside it; this depends on dir being declared above.
    SettingsStore settings{std::make_unique<QSettings>(dir.filePath(QStringLiteral("settings.ini")),
                                                       QSettings::IniFormat)};
    // Built last because it takes references to the three members above.
    ProgramUnderTest shell{state, dialogs, settings};

    Run()
    {
        // The folder ends in a slash, the same form photoFolder uses.
        state.base.folder = dir.path() + u'/';
        // The base is marked open without any load; each test adds its records straight into
        // memory.
        state.base.isOpen = true;
        // With AutoClose at 0 a pick leaves the writer list unfolded; tests that need folding set
        // it to 1 themselves.
        state.options.AutoClose = 0;
    }

    // Asks the shell each time rather than keeping a pointer of its own.
    frmAutor *window() { return shell.windows().autor(); }
    BaseState &base() { return state.base; }
    // Takes a record number, not a list row; rows are ordered by name, so the two differ.
    WriterRecord &writer(int index) { return state.base.writers[index]; }
    // Tests create this folder with mkpath when they need it; failedPhotoCopyKeepsTheOldName puts
    // a plain file at this path instead.
    QString photoFolder() const { return dir.path() + QStringLiteral("/WritersImages/"); }

    // As a load leaves the window: every writer listed, the first one shown.
    void listWriters()
    {
        // One entry per record, deleted ones included; for four writers iota fills it with 0, 1,
        // 2, 3.
        QVector<int> records(base().writers.count());
        std::iota(records.begin(), records.end(), 0);
        // The rows come out in name order: with Gama, Alfa, Delta, Beta stored, they read Alfa,
        // Beta, Delta, Gama, so row 2 is Delta, which is record 2.
        window()->setWriterRows(records);
        window()->selectFirstWriter();
        // Selecting the first row does not fill the boxes by itself in this helper; ShowWriter
        // loads the selected writer into them.
        window()->ShowWriter();
    }

    // Imitates a pick without mouse input: sets the current row, puts the name in the box, then
    // shows the writer. The name must match a row's text exactly.
    void pick(const QString &name)
    {
        RecordListModel *model = window()->writerModel();
        for (int row = 0; row < model->count(); ++row) {
            if (model->textAt(row) == name) {
                window()->writerList()->setCurrentIndex(model->index(row));
                window()->nameBox()->setText(name);
                window()->ShowWriter();
                return;
            }
        }
        // QFAIL returns only from this helper; the test goes on but is already marked failed. The
        // message lists every row text, separated by bars.
        QFAIL(qPrintable(QStringLiteral("no writer row %1 among %2").arg(name, rowTexts().join(u'|'))));
    }

    // Texts in row order, which is the order the model sorts them in.
    QStringList rowTexts()
    {
        QStringList texts;
        for (int row = 0; row < window()->writerModel()->count(); ++row)
            texts.append(window()->writerModel()->textAt(row));
        return texts;
    }

    // Column 0 of each top-level item, in the order the list shows them.
    QStringList titleTexts()
    {
        QStringList texts;
        QTreeWidget *titles = window()->titleList();
        for (int i = 0; i < titles->topLevelItemCount(); ++i)
            texts.append(titles->topLevelItem(i)->text(0));
        return texts;
    }

    // Only makes the item current, which is what cmdDelete and in-place renaming act on.
    void selectTitle(const QString &text)
    {
        QTreeWidget *titles = window()->titleList();
        for (int i = 0; i < titles->topLevelItemCount(); ++i) {
            if (titles->topLevelItem(i)->text(0) == text) {
                titles->setCurrentItem(titles->topLevelItem(i));
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no title %1").arg(text)));
    }

    // Looks a control up by its object name anywhere under the window.
    template <typename T>
    T *control(const char *name)
    {
        T *found = window()->findChild<T *>(QLatin1String(name));
        // qFatal ends the whole run instead of returning null, so a renamed control is reported by
        // name rather than as a crash further on.
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

    // Mouse input as a person gives it: through the window, so the
    // application knows which buttons are held. Points are in `widget`.
    QPoint inWindow(QWidget *widget, QPoint point) { return widget->mapTo(window(), point); }
    // The point is taken in widget coordinates, mapped into the window and sent to the QWindow, so
    // the event goes through the same routing as real input.
    void clickAt(QWidget *widget, QPoint point, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(window()->windowHandle(), button, {}, inWindow(widget, point));
    }
    // Press, move and release are kept separate so tests can compose drags and presses that end on
    // another row.
    void pressAt(QWidget *widget, QPoint point, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(window()->windowHandle(), button, {}, inWindow(widget, point));
    }
    void releaseAt(QWidget *widget, QPoint point, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(window()->windowHandle(), button, {}, inWindow(widget, point));
    }
    // Sends no button, so the application takes the held buttons from the last press.
    void moveTo(QWidget *widget, QPoint point) { QTest::mouseMove(window()->windowHandle(), inWindow(widget, point)); }

    // The centre of a writer-list row, in the list's viewport.
    QPoint rowCenter(int row)
    {
        // visualRect is in viewport coordinates, so callers pass the list's viewport as the
        // widget.
        return window()->writerList()->visualRect(window()->writerModel()->index(row)).center();
    }

    // The window on screen with its writer list unfolded.
    void openWriterList()
    {
        window()->show();
        // Mouse events sent to a window that is not yet exposed would not reach its widgets.
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        // cmdRamec toggles the panel, so it is clicked only when the panel is folded; clicking an
        // unfolded panel would fold it.
        if (window()->panelHeightTwips() == frmAutor::PanelCollapsedTwips) {
            QToolButton *button = control<QToolButton>("cmdRamec");
            clickAt(button, button->rect().center());
        }
        // A failure here returns from this helper only, but it still marks the test failed.
        QCOMPARE(window()->panelHeightTwips(), int(frmAutor::PanelExpandedTwips));
    }

    // Folds the list, which covers the controls below it when unfolded.
    void foldWriterList()
    {
        // Clicks only when the panel is not folded, for the same toggling reason as in
        // openWriterList.
        if (window()->panelHeightTwips() != frmAutor::PanelCollapsedTwips) {
            QToolButton *button = control<QToolButton>("cmdRamec");
            clickAt(button, button->rect().center());
        }
    }

    // Saves the base and reads its writer file back.
    RecordArray<WriterRecord> saveAndReadWriters()
    {
        RecordArray<WriterRecord> stored;
        // A failed save returns an empty array; callers check that the count is above zero, so a
        // failed save also fails the test.
        if (!shell.saver().SaveBase())
            return stored;
        QFile file(dir.filePath(BaseFiles::WriterFile));
        // A file that cannot be opened also leaves the array empty.
        if (file.open(QIODevice::ReadOnly))
            readWriterFile(file, stored);
        return stored;
    }

    void writePicture(const QString &path, QColor color = Qt::red)
    {
        // A small picture of one colour; tests tell pictures apart by reading the pixel at 0, 0.
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(color);
        // The format is given explicitly, so the picture is PNG whatever extension the path has.
        QVERIFY(picture.save(path, "PNG"));
    }
};

} // namespace

// Each test slot runs on its own Run, built in init and dropped in cleanup, so no records, files
// or dialogs carry over between tests.
class TestFrmAutor final : public QObject {
    Q_OBJECT

private:
    // Held by pointer so init can build a fresh Run and cleanup can destroy it, which also removes
    // the temporary folder.
    std::unique_ptr<Run> m_run;

    // The window shows the named writer, the list highlights its row alone,
    // and both name the same record.
    void expectShown(Run &run, const QString &name)
    {
        // The loop keeps the last record with that name, so a deleted record with the same name
        // earlier in the array does not shadow it.
        int record = -1;
        for (int i = 0; i < run.base().writers.count(); ++i) {
            if (CleanFixed(run.writer(i).name) == name)
                record = i;
        }
        QVERIFY(record >= 0);
        QCOMPARE(run.window()->nameBox()->text(), name);
        QCOMPARE(run.window()->shownWriter(), record);
        QCOMPARE(run.window()->selectedWriter(), record);
        // Exactly one highlighted row is required, so a gesture that leaves two rows selected, or
        // none, fails here even when the name box is right.
        const QModelIndexList highlighted = run.window()->writerList()->selectionModel()->selectedRows();
        QCOMPARE(highlighted.size(), 1);
        QCOMPARE(run.window()->writerModel()->recordAt(highlighted.first().row()), record);
    }

    // Types life dates as a person does (folding the list first when it
    // covers the box), saves, and checks that only `name` got them.
    void typeLifeDatesAndSave(Run &run, const QString &name)
    {
        // Unfolded, the list covers the date box, and the click must land on the box itself.
        run.foldWriterList();
        // Another window (the progress window) may have been active last.
        run.window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(run.window()));
        QLineEdit *dates = run.control<QLineEdit>("txtDatumNarozeni");
        // Clicking gives the box focus through the window; the check below makes sure the key
        // clicks go to it.
        run.clickAt(dates, dates->rect().center());
        QVERIFY(dates->hasFocus());
        // The box starts empty, so after this the stored dates read exactly 1900.
        QTest::keyClicks(dates, QStringLiteral("1900"));
        // Typing alone, before any save, must already mark the base modified.
        QVERIFY(run.state.BaseModified);
        const RecordArray<WriterRecord> stored = run.saveAndReadWriters();
        QVERIFY(stored.count() > 0);
        // Every other stored writer must have empty dates, which holds because the tests that call
        // this never set dates; a date written into the wrong record shows up here.
        for (int i = 0; i < stored.count(); ++i) {
            const bool edited = CleanFixed(stored[i].name) == name;
            QCOMPARE(CleanFixed(stored[i].lifeDates), edited ? QStringLiteral("1900") : QString());
        }
    }

    // The error text expected when copying a picture into the photo folder fails; two tests use
    // it.
    static QString copyFailure()
    {
        return QStringLiteral("Soubor nelze zkopírovat. Prosím zkuste změnit jeho jméno, nebo se přesvědčte, zda není "
                              "disk, na kterém se databáze nachází plný, nebo není-li médium uzamčené, nebo jen pro "
                              "čtení");
    }

    // Buttons defaults to Ok, the plain message case.
    void expectMessage(const ScriptedDialogService::Shown &shown, const QString &text, const QString &title,
                       Icon icon, Buttons buttons = Buttons::Ok)
    {
        QCOMPARE(shown.kind, Kind::Message);
        QCOMPARE(shown.text, text);
        QCOMPARE(shown.title, title);
        QCOMPARE(shown.icon, icon);
        QCOMPARE(shown.buttons, buttons);
    }

private Q_SLOTS:
    // A fixed screen size and 96 dpi, at which a pixel is 15 twips, make the twip sizes checked
    // below come out as the same pixel counts on every machine.
    void initTestCase() { ScreenMetrics::setOverride({1280, 1024}, 96); }
    void init() { m_run = std::make_unique<Run>(); }
    void cleanup()
    {
        // An answer still waiting means a dialog the test expected was never shown.
        QCOMPARE(m_run->dialogs.pendingAnswers(), 0);
        m_run.reset();
    }

    // --- adding and deleting writers ---------------------------------------

    void addWriter_data()
    {
        // cancel makes the input dialog return no value; duplicate means a refusal message is
        // expected after it.
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("deletedInMemory");
        QTest::addColumn<bool>("duplicate");

        QTest::newRow("cancel") << true << QString() << false << false;
        QTest::newRow("empty") << false << QString() << false << false;
        // Differs from the stored Čapek Karel only in letter case, the Č included, and the row
        // expects it refused as a duplicate.
        QTest::newRow("other case, Czech letters") << false << QStringLiteral("ČAPEK kAREL") << false << true;
        // With a deleted writer in memory this text is expected to count as a duplicate; without
        // one it would be an ordinary new name.
        QTest::newRow("deleted mark while a deleted writer is in memory")
            << false << QStringLiteral("##deleted##") << true << true;
        QTest::newRow("new name") << false << QStringLiteral("Erben Karel Jaromír") << false << false;
    }

    // Two writers are stored, and in one row Neruda Jan is deleted first, which leaves its record
    // in the array but its row gone: rowsBefore is 1 and recordsBefore is 2.
    void addWriter()
    {
        QFETCH(bool, cancel);
        QFETCH(QString, answer);
        QFETCH(bool, deletedInMemory);
        QFETCH(bool, duplicate);
        Run &run = *m_run;
        addStoredWriter(run.base(), QStringLiteral("Čapek Karel"));
        addStoredWriter(run.base(), QStringLiteral("Neruda Jan"));
        run.listWriters();
        if (deletedInMemory) {
            run.pick(QStringLiteral("Neruda Jan"));
            run.window()->DeleteWriter();
            // Cleared after the deletion, so the check below measures only the add.
            run.state.BaseModified = false;
        }
        const int rowsBefore = run.window()->writerRowCount();
        const int recordsBefore = run.base().writers.count();

        // nullopt answers the input dialog with a cancel; an empty string is a confirmed but empty
        // name.
        run.dialogs.answerInput(cancel ? std::nullopt : std::optional<QString>(answer));
        // The refusal message needs its own Ok, queued after the input answer because it comes
        // after it.
        if (duplicate)
            run.dialogs.answerMessage(Answer::Ok);
        // The argument is offered as the proposed text in the input dialog, as the checks on
        // proposed below show.
        run.window()->AddWriter(QStringLiteral("Návrh"));

        const auto &shown = run.dialogs.shown();
        QCOMPARE(shown.first().kind, Kind::Input);
        QCOMPARE(shown.first().text, QStringLiteral("Napište prosím jméno nového autora:"));
        QCOMPARE(shown.first().title, QStringLiteral("Přidat autora"));
        QCOMPARE(shown.first().proposed, QStringLiteral("Návrh"));
        // Only a confirmed, non-empty name that is not a duplicate adds a record; each of the
        // other rows leaves both counts and BaseModified unchanged.
        const bool added = !cancel && !answer.isEmpty() && !duplicate;
        if (duplicate)
            expectMessage(shown.last(), QStringLiteral("Uvedený autor se již v seznamu nachází..."),
                          QStringLiteral("Nový autor"), Icon::Information);
        else
            QCOMPARE(shown.size(), 1);
        QCOMPARE(run.window()->writerRowCount(), rowsBefore + (added ? 1 : 0));
        QCOMPARE(run.base().writers.count(), recordsBefore + (added ? 1 : 0));
        QCOMPARE(run.state.BaseModified, added);
        if (added) {
            QCOMPARE(run.window()->nameBox()->text(), answer);
            // The new record is appended at the end, so with two records already present it is
            // record 2 and it becomes the selected one.
            QCOMPARE(run.window()->selectedWriter(), recordsBefore);
        }
    }

    // Adding a writer fills its titles from the books whose author matches it regardless of case,
    // and a long name keeps its full text in the list even though the record stores it cut.
    void addedWriterGetsItsTitlesAndLongNamesShowWhole()
    {
        Run &run = *m_run;
        addBook(run.base(), QStringLiteral("Povídky malostranské"), QStringLiteral("Neruda Jan"));
        // Differs from the writer's name only in case, yet its title is expected among the
        // writer's titles.
        addBook(run.base(), QStringLiteral("Balady a romance"), QStringLiteral("NERUDA JAN"));
        // Another author's book, which must stay out of the list.
        addBook(run.base(), QStringLiteral("Válka s mloky"), QStringLiteral("Čapek Karel"));
        run.listWriters();
        run.dialogs.answerInput(QStringLiteral("Neruda Jan"));
        run.window()->AddWriter({});
        QCOMPARE(run.titleTexts(), (QStringList{QStringLiteral("Povídky malostranské"), QStringLiteral("Balady a romance")}));
        QCOMPARE(run.window()->titleList()->currentItem(), nullptr); // the fill selects nothing

        // A name longer than the field is stored cut; its row shows it whole.
        const QString longName = QStringLiteral("Vítězslav Nezval, básník a dramatik");
        run.dialogs.answerInput(longName);
        run.window()->AddWriter({});
        // The name has 35 characters and the stored field keeps the first 30; record 1, because
        // Neruda Jan took record 0.
        QCOMPARE(CleanFixed(run.writer(1).name), longName.left(30));
        // The row shows the typed text rather than the stored field, so it keeps all 35
        // characters.
        QVERIFY(run.rowTexts().contains(longName));
        QCOMPARE(run.window()->nameBox()->text(), longName);
    }

    void deleteWriter_data()
    {
        QTest::addColumn<int>("noQuery");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deleted");

        // NoQuery 0 deletes without asking; -1 means no answer is queued.
        QTest::newRow("no question") << 0 << -1 << true;
        QTest::newRow("asked, yes") << 1 << int(Answer::Yes) << true;
        QTest::newRow("asked, no") << 1 << int(Answer::No) << false;
    }

    // Žák Jaroslav sorts last among the three names, and its record 0 is the one deleted.
    void deleteWriter()
    {
        QFETCH(int, noQuery);
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        Run &run = *m_run;
        // The option is 0 or 1 in these rows, and only 1 brings up the Yes/No question.
        run.state.options.NoQuery = qint16(noQuery);
        addStoredWriter(run.base(), QStringLiteral("Žák Jaroslav"));
        addStoredWriter(run.base(), QStringLiteral("Čapek Karel"));
        addStoredWriter(run.base(), QStringLiteral("Hašek Jaroslav"));
        run.listWriters();
        run.pick(QStringLiteral("Žák Jaroslav"));
        if (answer >= 0)
            run.dialogs.answerMessage(Answer(answer));
        run.window()->DeleteWriter();

        if (noQuery == 1)
            expectMessage(run.dialogs.last(), QStringLiteral("Opravdu si přejete smazat vybraného autora?"),
                          QStringLiteral("Smazat"), Icon::Question, Buttons::YesNo);
        else
            QVERIFY(run.dialogs.shown().isEmpty());
        // Deletion marks record 0 in place; the array keeps all three records.
        QCOMPARE(isDeleted(run.writer(0)), deleted);
        QCOMPARE(run.state.BaseModified, deleted);
        if (deleted) {
            QCOMPARE(run.rowTexts(), (QStringList{QStringLiteral("Čapek Karel"), QStringLiteral("Hašek Jaroslav")}));
            QCOMPARE(run.window()->nameBox()->text(), QStringLiteral("Čapek Karel"));
            // After the deletion Čapek Karel, record 1, is the writer shown.
            QCOMPARE(run.window()->selectedWriter(), 1);
        } else {
            QCOMPARE(run.window()->nameBox()->text(), QStringLiteral("Žák Jaroslav"));
        }
    }

    // Deleting the last writer clears the boxes, and later typing into them or deleting again
    // changes no record.
    void deletingTheOnlyWriterLeavesNothingToEdit()
    {
        Run &run = *m_run;
        addStoredWriter(run.base(), QStringLiteral("Jediný"));
        // Gives the deleted record a field that the boxes must stop showing.
        SetFixed(run.writer(0).lifeDates, u"1900");
        run.listWriters();
        run.window()->DeleteWriter();
        QCOMPARE(run.window()->writerRowCount(), 0);
        QCOMPARE(run.window()->nameBox()->text(), QString());
        QCOMPARE(run.control<QLineEdit>("txtDatumNarozeni")->text(), QString());

        // A copy of the whole record, so the comparison below catches a change to any byte.
        const WriterRecord before = run.writer(0);
        run.control<QLineEdit>("txtDatumNarozeni")->setText(QStringLiteral("1800–1850"));
        run.control<QPlainTextEdit>("txtText")->setPlainText(QStringLiteral("poznámka"));
        // Typing into the emptied boxes must not write into the deleted record that was shown
        // last.
        QVERIFY(run.writer(0) == before);
        // No answer is queued for this call; the empty dialog list checked below covers both
        // deletions, so under the default options neither asked anything.
        run.window()->DeleteWriter(); // nothing left to delete
        QVERIFY(run.dialogs.shown().isEmpty());
    }

    // --- showing and editing ---------------------------------------------

    // --- which writer an edit reaches ----------------------------------------

    void selectionGestureDecidesTheEditedWriter_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<int>("autoClose");
        QTest::addColumn<QString>("edited");

        // Rows read Alfa, Beta, Delta, Gama, so row 2 is Delta; rows with autoClose 1 also fold
        // the list on the pick.
        QTest::newRow("left click") << QStringLiteral("left click") << 0 << QStringLiteral("Delta");
        QTest::newRow("left click, folding") << QStringLiteral("left click") << 1 << QStringLiteral("Delta");
        QTest::newRow("right click") << QStringLiteral("right click") << 0 << QStringLiteral("Delta");
        QTest::newRow("press, drag, release") << QStringLiteral("drag") << 0 << QStringLiteral("Delta");
        QTest::newRow("press, drag, release, folding") << QStringLiteral("drag") << 1 << QStringLiteral("Delta");
        // The pointer moves on its way to the other row, as it always does.
        QTest::newRow("press on one row, release on another")
            << QStringLiteral("press and release apart") << 0 << QStringLiteral("Delta");
        // Ctrl+click on the highlighted row would deselect it in a plain list; the window is
        // expected to keep Alfa shown and highlighted.
        QTest::newRow("Ctrl+click on the shown row") << QStringLiteral("ctrl click") << 0 << QStringLiteral("Alfa");
        QTest::newRow("arrow keys") << QStringLiteral("arrows") << 0 << QStringLiteral("Delta");
        QTest::newRow("arrow keys, folding") << QStringLiteral("arrows") << 1 << QStringLiteral("Delta");
        // End moves to the last row, Gama.
        QTest::newRow("End key") << QStringLiteral("end") << 0 << QStringLiteral("Gama");
        // A click in the empty space under the rows must leave Alfa as it was.
        QTest::newRow("click below the rows") << QStringLiteral("below") << 0 << QStringLiteral("Alfa");
    }

    // However the list's current row moves, the window shows that writer and
    // what is typed next is saved into that writer's record only.
    void selectionGestureDecidesTheEditedWriter()
    {
        QFETCH(QString, gesture);
        QFETCH(int, autoClose);
        QFETCH(QString, edited);
        Run &run = *m_run;
        // Set before the list is opened, so it applies to the gesture under test.
        run.state.options.AutoClose = qint16(autoClose);
        for (const char *name : {"Gama", "Alfa", "Delta", "Beta"})
            addStoredWriter(run.base(), QString::fromLatin1(name));
        run.listWriters();
        run.openWriterList();
        // After the listing, the first row, Alfa (record 1), is shown.
        QCOMPARE(run.window()->nameBox()->text(), QStringLiteral("Alfa"));

        QTreeView *list = run.window()->writerList();
        QWidget *rows = list->viewport();
        if (gesture == QLatin1String("left click")) {
            run.clickAt(rows, run.rowCenter(2));
        } else if (gesture == QLatin1String("right click")) {
            run.clickAt(rows, run.rowCenter(2), Qt::RightButton);
        } else if (gesture == QLatin1String("drag")) {
            // Starts on Beta and ends on Delta, so only the row under the release may end up being
            // edited.
            run.pressAt(rows, run.rowCenter(1));
            // A first small move within the pressed row, so the drag starts over that row before
            // it crosses to the next one.
            run.moveTo(rows, run.rowCenter(1) + QPoint(0, 2));
            run.moveTo(rows, run.rowCenter(2));
            run.releaseAt(rows, run.rowCenter(2));
        } else if (gesture == QLatin1String("press and release apart")) {
            // No move events in between, unlike the drag.
            run.pressAt(rows, run.rowCenter(1));
            run.releaseAt(rows, run.rowCenter(2));
        } else if (gesture == QLatin1String("ctrl click")) {
            // Sent directly because clickAt takes no modifiers.
            QTest::mouseClick(run.window()->windowHandle(), Qt::LeftButton, Qt::ControlModifier,
                              run.inWindow(rows, run.rowCenter(0)));
        } else if (gesture == QLatin1String("arrows")) {
            // Clicking Alfa first puts the focus in the list, and two Down keys then lead to
            // Delta.
            run.clickAt(rows, run.rowCenter(0));
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Down);
        } else if (gesture == QLatin1String("end")) {
            run.clickAt(rows, run.rowCenter(0));
            QTest::keyClick(list, Qt::Key_End);
        } else if (gesture == QLatin1String("below")) {
            // Makes sure there is more than 20 pixels of empty viewport under the last row, so the
            // click below really misses every row.
            QVERIFY(rows->height() > run.rowCenter(3).y() + 20);
            run.clickAt(rows, QPoint(run.rowCenter(0).x(), rows->height() - 5));
        } else {
            QFAIL(qPrintable(gesture));
        }

        // Checks the name box, the shown and selected record, and the single highlighted row.
        expectShown(run, edited);
        // Then proves the edit reaches that writer's record only, in the saved file.
        typeLifeDatesAndSave(run, edited);
    }

    // Rows removed or sorted anew by the window's own commands move the
    // shown writer together with the highlighted row.
    void commandsThatChangeTheRowsKeepShownAndSelectedTogether()
    {
        Run &run = *m_run;
        // Deletion asks nothing, so the toolbar click deletes at once.
        run.state.options.NoQuery = 0;
        for (const char *name : {"Gama", "Alfa", "Delta", "Beta"})
            addStoredWriter(run.base(), QString::fromLatin1(name));
        // Beta already exists, so this book gives it a title and adds no writer.
        addBook(run.base(), QStringLiteral("Kniha"), QStringLiteral("Beta"));
        // Zeta has no writer record yet, so the update adds exactly one.
        addBook(run.base(), QStringLiteral("Nová"), QStringLiteral("Zeta"));
        run.listWriters();
        run.openWriterList();
        run.clickAt(run.window()->writerList()->viewport(), run.rowCenter(2));
        expectShown(run, QStringLiteral("Delta"));

        // Folds the list first, then clicks the toolbar button that widgetForAction returns for
        // the named action, as a user would click it.
        auto clickTool = [&run](const char *name) {
            run.foldWriterList();
            QAction *action = run.window()->findChild<QAction *>(QLatin1String(name));
            QVERIFY(action);
            QWidget *button = run.window()->findChild<QToolBar *>(QStringLiteral("toolAutor"))->widgetForAction(action);
            QVERIFY(button);
            run.clickAt(button, button->rect().center());
        };
        clickTool("toolAutorSmazat");
        // Delta is record 2; the deletion marks it rather than removing it.
        QVERIFY(isDeleted(run.writer(2)));
        // After the deletion Alfa is shown and is the single highlighted row.
        expectShown(run, QStringLiteral("Alfa"));

        // The update adds Zeta, sorts the rows anew and shows the last author.
        run.dialogs.answerMessage(Answer::Ok);
        // The Ok queued above answers the update's closing message.
        clickTool("toolAutorAktualizovat");
        // Delta is gone, Zeta is added, and the rows are sorted again with Zeta last.
        QCOMPARE(run.rowTexts(), (QStringList{QStringLiteral("Alfa"), QStringLiteral("Beta"), QStringLiteral("Gama"),
                                              QStringLiteral("Zeta")}));
        expectShown(run, QStringLiteral("Zeta"));
        // Zeta's new record, record 4, must be the one the typed dates reach.
        typeLifeDatesAndSave(run, QStringLiteral("Zeta"));
    }

    // Showing writers, by any way of picking them, stores nothing: the
    // fields keep every byte and the base stays unmodified.
    void showingWritersChangesNothing()
    {
        Run &run = *m_run;
        addStoredWriter(run.base(), QStringLiteral("Mácha Karel Hynek"), {QStringLiteral("Máj")});
        // Refers to the raw bytes of the field, so the test can place bytes that SetFixed would
        // not write.
        auto &dates = run.writer(0).lifeDates.bytes;
        // Zeros the whole field first, so every byte after the 20 copied below is zero.
        std::fill(dates.begin(), dates.end(), '\0');
        // 13 characters, a zero byte, then 6 more: 20 bytes with text after the zero.
        std::memcpy(dates.data(), "1810 - 1836  \0skryto", 20);
        SetFixed(run.writer(0).note, u"Máj\r\nbyl pozdní večer");
        addStoredWriter(run.base(), QStringLiteral("Neruda Jan"));
        // Whole-record copies, so the comparisons below catch a change even in the padding or in
        // the bytes after the zero.
        const WriterRecord before0 = run.writer(0);
        const WriterRecord before1 = run.writer(1);
        run.listWriters();
        run.openWriterList();

        // The box joins the text on both sides of the zero byte; writing this text back would lose
        // the zero, and the comparison below would then fail.
        QCOMPARE(run.control<QLineEdit>("txtDatumNarozeni")->text(), QStringLiteral("1810 - 1836  skryto"));
        // The box shows CR LF as one line break; storing the box text back would drop the CR.
        QCOMPARE(run.control<QPlainTextEdit>("txtText")->toPlainText(), QStringLiteral("Máj\nbyl pozdní večer"));
        run.clickAt(run.window()->writerList()->viewport(), run.rowCenter(1));
        QCOMPARE(run.window()->nameBox()->text(), QStringLiteral("Neruda Jan"));
        // A right click on row 0 followed by Down and Up keys, all through the window.
        run.clickAt(run.window()->writerList()->viewport(), run.rowCenter(0), Qt::RightButton);
        QTest::keyClick(run.window()->writerList(), Qt::Key_Down);
        QTest::keyClick(run.window()->writerList(), Qt::Key_Up);
        // An explicit show on top of the picks, which must also write nothing.
        run.window()->ShowWriter();
        QCOMPARE(run.window()->nameBox()->text(), QStringLiteral("Mácha Karel Hynek"));
        QVERIFY(run.writer(0) == before0);
        QVERIFY(run.writer(1) == before1);
        // No pick may mark the base modified.
        QVERIFY(!run.state.BaseModified);
    }

    // The boxes show the fields without their padding, so typing at their
    // end extends what is stored; a line break takes CR LF in the record.
    void lifeDatesAndNoteExtendedByTyping()
    {
        Run &run = *m_run;
        addStoredWriter(run.base(), QStringLiteral("Hálek Vítězslav"));
        // Shorter than the field, so the rest of the stored field is padding.
        SetFixed(run.writer(0).lifeDates, u"1834");
        SetFixed(run.writer(0).note, u"abc");
        run.listWriters();
        run.window()->show();
        QLineEdit *datesBox = run.control<QLineEdit>("txtDatumNarozeni");
        QPlainTextEdit *noteBox = run.control<QPlainTextEdit>("txtText");
        QCOMPARE(datesBox->text(), QStringLiteral("1834"));
        QCOMPARE(noteBox->toPlainText(), QStringLiteral("abc"));
        QVERIFY(!run.state.BaseModified);

        run.clickAt(datesBox, datesBox->rect().center());
        // End puts the cursor after 1834, which works only because the box holds no padding.
        QTest::keyClick(datesBox, Qt::Key_End);
        QTest::keyClicks(datesBox, QStringLiteral(" - 1891"));
        // Each keystroke is stored at once; no save is needed before this check.
        QCOMPARE(CleanFixed(run.writer(0).lifeDates), QStringLiteral("1834 - 1891"));
        QVERIFY(run.state.BaseModified);

        // Cleared so the note edits below are measured on their own.
        run.state.BaseModified = false;
        run.clickAt(noteBox->viewport(), noteBox->viewport()->rect().center());
        // Ctrl+End moves to the end of the whole note rather than of one line.
        QTest::keyClick(noteBox, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(noteBox, QStringLiteral("XYZ"));
        QCOMPARE(CleanFixed(run.writer(0).note), QStringLiteral("abcXYZ"));
        // Return inserts a line break, which the record stores as CR LF.
        QTest::keyClick(noteBox, Qt::Key_Return);
        // Typing helper, used for text with a letter outside Latin-1.
        Typing::typeText(noteBox, QStringLiteral("druhý"));
        // The line break is stored as two characters, CR and LF.
        QCOMPARE(CleanFixed(run.writer(0).note), QStringLiteral("abcXYZ\r\ndruhý"));
        QVERIFY(run.state.BaseModified);
    }

    // Every box takes at most its field's width while typing; a longer
    // paste keeps its first characters.
    void boxesTakeAtMostTheFieldWidth()
    {
        // The date field holds 30 characters, the note 1024 counting CR LF as two, and a title 50.
        Run &run = *m_run;
        addStoredWriter(run.base(), QStringLiteral("Zeyer Julius"), {QStringLiteral("Radúz a Mahulena")});
        SetFixed(run.writer(0).lifeDates, u"1841");
        run.listWriters();
        run.window()->show();

        QLineEdit *datesBox = run.control<QLineEdit>("txtDatumNarozeni");
        // Without a click, the key events go straight to the box.
        QTest::keyClick(datesBox, Qt::Key_End);
        QTest::keyClicks(datesBox, QString(40, u'9'));
        // 4 existing characters plus 26 of the 40 nines fill the 30; the remaining 14 are refused.
        QCOMPARE(datesBox->text(), QStringLiteral("1841") + QString(26, u'9'));
        QCOMPARE(CleanFixed(run.writer(0).lifeDates), datesBox->text());
        datesBox->clear();
        // 40 characters; a paste into the empty box keeps only the first 30.
        QGuiApplication::clipboard()->setText(QStringLiteral("0123456789").repeated(4));
        QTest::keyClick(datesBox, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(datesBox->text(), QStringLiteral("0123456789").repeated(3));
        QCOMPARE(CleanFixed(run.writer(0).lifeDates), QStringLiteral("0123456789").repeated(3));

        // The note: a line break takes two of the 1024 characters.
        QPlainTextEdit *noteBox = run.control<QPlainTextEdit>("txtText");
        // 1021 characters, 3 short of the 1024.
        noteBox->setPlainText(QString(1021, u'a'));
        QTest::keyClick(noteBox, Qt::Key_End, Qt::ControlModifier);
        // The break counts as CR LF, so 1021 plus 2 makes 1023.
        QTest::keyClick(noteBox, Qt::Key_Return); // 1023
        // A second break would need 2 more and is refused.
        QTest::keyClick(noteBox, Qt::Key_Return); // would be 1025
        // x takes the last free character, 1024, and y is refused.
        QTest::keyClicks(noteBox, QStringLiteral("xy"));
        QCOMPARE(noteBox->toPlainText(), QString(1021, u'a') + QStringLiteral("\nx"));
        // The box shows LF where the record holds CR LF.
        QCOMPARE(CleanFixed(run.writer(0).note), QString(1021, u'a') + QStringLiteral("\r\nx"));
        // A paste at the start keeps its first characters and the old text.
        noteBox->setPlainText(QString(1020, u'a'));
        // 1020 characters leave room for 4, so of the six pasted only XYZW go in before the old
        // text.
        QTest::keyClick(noteBox, Qt::Key_Home, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText(QStringLiteral("XYZW12"));
        QTest::keyClick(noteBox, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(noteBox->toPlainText(), QStringLiteral("XYZW") + QString(1020, u'a'));
        // The cursor ends right after the inserted part.
        QCOMPARE(noteBox->textCursor().position(), 4);
        QCOMPARE(CleanFixed(run.writer(0).note), noteBox->toPlainText());

        // A title edited in place.
        QTreeWidget *titles = run.window()->titleList();
        // F2 opens the in-place editor on the current title, the first one.
        titles->setFocus();
        QTest::keyClick(titles, Qt::Key_F2);
        auto *editor = titles->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        // The editor limits its length itself, so the 60 typed characters stop at 50.
        QCOMPARE(editor->maxLength(), 50);
        editor->selectAll();
        QTest::keyClicks(editor, QString(60, u't'));
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor hands its text over once the key is handled.
        QTRY_COMPARE(titles->topLevelItem(0)->text(0), QString(50, u't'));
        // Slot 0 holds the first title, so the edited title is stored there.
        QCOMPARE(CleanFixed(run.writer(0).books[0]), QString(50, u't'));
    }

    void writerPanelAndWindowSize()
    {
        Run &run = *m_run;
        addStoredWriter(run.base(), QStringLiteral("A"));
        addStoredWriter(run.base(), QStringLiteral("B"));
        run.listWriters();
        frmAutor *window = run.window();
        window->show();
        // The panel starts folded after the listing.
        QCOMPARE(window->panelHeightTwips(), frmAutor::PanelCollapsedTwips);
        // A plain click on the button, with no mouse event, is enough to toggle it.
        run.control<QToolButton>("cmdRamec")->click();
        QCOMPARE(window->panelHeightTwips(), frmAutor::PanelExpandedTwips);
        // The expanded frame is 3615 twips high, converted at the fixed 96 dpi.
        QCOMPARE(run.control<QWidget>("picRamec")->height(), ScreenMetrics::toPixels(3615));

        // A pick keeps the panel open unless the option closes pick lists;
        // then even a click on the writer already shown folds it.
        QWidget *rows = window->writerList()->viewport();
        // With AutoClose still 0, picking B leaves the panel open.
        run.clickAt(rows, run.rowCenter(1));
        QCOMPARE(window->nameBox()->text(), QStringLiteral("B"));
        QCOMPARE(window->panelHeightTwips(), frmAutor::PanelExpandedTwips);
        // With the option on, every pick folds the panel.
        run.state.options.AutoClose = 1;
        run.clickAt(rows, run.rowCenter(0));
        QCOMPARE(window->nameBox()->text(), QStringLiteral("A"));
        QCOMPARE(window->panelHeightTwips(), frmAutor::PanelCollapsedTwips);
        // Unfolds again, so the next check shows that a click on A, the writer already shown, also
        // folds it.
        run.control<QToolButton>("cmdRamec")->click();
        run.clickAt(rows, run.rowCenter(0));
        QCOMPARE(window->nameBox()->text(), QStringLiteral("A"));
        QCOMPARE(window->panelHeightTwips(), frmAutor::PanelCollapsedTwips);

        // Too wide and too low: the width snaps to the fixed width and the height is raised to the
        // minimum.
        window->resizeTwips(6000, 1000);
        // Resizes may be applied after a delay by the window system, hence the waiting
        // comparisons.
        QTRY_COMPARE(window->widthTwips(), frmAutor::WidthTwips);
        QTRY_COMPARE(window->height(), ScreenMetrics::toPixels(frmAutor::MinHeightTwips));
        // A height above the minimum is kept; the width again stays fixed.
        window->resizeTwips(3000, 9000);
        QTRY_COMPARE(window->heightTwips(), 9000);
        QCOMPARE(window->widthTwips(), frmAutor::WidthTwips);
        // The close button keeps 400 twips from the right edge at the new size.
        QCOMPARE(window->closeButton()->x(), window->width() - ScreenMetrics::toPixels(400));
    }

    // --- the update from the books ---------------------------------------

    void updateTwiceReportsNothingTheSecondTime()
    {
        // An update from the books adds writers for new authors, regardless of case, and a second
        // update finds none.
        Run &run = *m_run;
        addBook(run.base(), QStringLiteral("Babička"), QStringLiteral("Němcová Božena"));
        addBook(run.base(), QStringLiteral("R.U.R."), QStringLiteral("Čapek Karel"));
        // The same author as the line above, in lower case.
        addBook(run.base(), QStringLiteral("Krakatit"), QStringLiteral("čapek karel"));
        // A deleted book, whose author must not be added.
        addDeletedBook(run.base(), QStringLiteral("Smazaná"), QStringLiteral("Jen Smazaný"));
        // Matches the two Čapek books regardless of case, so only Němcová Božena is new.
        addStoredWriter(run.base(), QStringLiteral("ČAPEK KAREL"));
        run.listWriters();

        run.dialogs.answerMessage(Answer::Ok);
        // Runs the update directly, without the confirmation step of UpdateWritersFromBooks.
        run.window()->updateFromBooks();
        expectMessage(run.dialogs.last(), QStringLiteral("Celkem přidán 1 autor"),
                      QStringLiteral("Aktualizace dokončena"), Icon::Information);
        // The progress window must be closed once the update ends.
        QVERIFY(run.state.BaseModified);
        QVERIFY(!run.shell.progress().isActive());
        QCOMPARE(run.rowTexts(), (QStringList{QStringLiteral("ČAPEK KAREL"), QStringLiteral("Němcová Božena")}));
        // The last author processed is selected and shown.
        QCOMPARE(run.window()->nameBox()->text(), QStringLiteral("Němcová Božena"));
        QCOMPARE(run.titleTexts(), QStringList{QStringLiteral("Babička")});
        // Both Čapek books go into the existing writer's slots, in book order.
        QCOMPARE(usedSlots(run.writer(0)), (QStringList{QStringLiteral("R.U.R."), QStringLiteral("Krakatit")}));

        run.state.BaseModified = false;
        run.dialogs.answerMessage(Answer::Ok);
        // With nothing new the count message says 0.
        run.window()->updateFromBooks();
        expectMessage(run.dialogs.last(), QStringLiteral("Celkem přidáno 0 autorů"),
                      QStringLiteral("Aktualizace dokončena"), Icon::Information);
        QCOMPARE(run.base().writers.count(), 2);
        // The update marks the base modified even when it adds no writer.
        QVERIFY(run.state.BaseModified);
    }

    void manyAuthorsAskFirst_data()
    {
        QTest::addColumn<int>("authors");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("answer");

        // Each author adds one entry to the book list's author selector, and one entry more is
        // counted as well, so 249 authors make 250 entries and 250 make 251.
        QTest::newRow("250 entries") << 249 << false << -1;
        QTest::newRow("251 entries, cancel") << 250 << true << int(Answer::Cancel);
        QTest::newRow("251 entries, ok") << 250 << true << int(Answer::Ok);
    }

    void manyAuthorsAskFirst()
    {
        // No writers are stored, so every author the update finds becomes a new writer.
        QFETCH(int, authors);
        QFETCH(bool, asked);
        QFETCH(int, answer);
        Run &run = *m_run;
        // Zero-padded numbers give 000 to 249, all distinct.
        for (int i = 0; i < authors; ++i)
            addBook(run.base(), QStringLiteral("Kniha"), QStringLiteral("Autor %1").arg(i, 3, 10, QLatin1Char('0')));
        run.listWriters();
        // The book list must build its author index first; the warning counts that selector's
        // entries.
        run.shell.windows().seznam()->MakeAuthorIndex();
        QCOMPARE(run.shell.windows().seznam()->authorSelector()->count(), authors + 1);

        if (asked)
            run.dialogs.answerMessage(Answer(answer));
        // Only Ok, or no question at all, lets the update run and end with its count message.
        const bool goesOn = !asked || Answer(answer) == Answer::Ok;
        if (goesOn)
            run.dialogs.answerMessage(Answer::Ok);
        // The warning, when it comes, is shown before anything changes.
        run.window()->UpdateWritersFromBooks();

        if (asked)
            expectMessage(run.dialogs.shown().first(),
                          QStringLiteral("Databáze obsahuje velký počet autorů. Akce bude pravděpodobně trvat poněkud "
                                         "déle. Pokračovat?"),
                          QStringLiteral("Upozornění"), Icon::None, Buttons::OkCancel);
        QCOMPARE(run.dialogs.shown().size(), (asked ? 1 : 0) + (goesOn ? 1 : 0));
        // A cancel adds nothing, and with no stored writers the list stays empty.
        QCOMPARE(run.window()->writerRowCount(), goesOn ? authors : 0);
        QCOMPARE(run.state.BaseModified, goesOn);
        // The progress window must be closed whichever way the update ended.
        QVERIFY(!run.shell.progress().isActive());
    }

    // --- titles -------------------------------------------------------------

    void titlesAddDeleteRenameReuseSlots()
    {
        Run &run = *m_run;
        // Slots 3 and 7 are empty, so slot 3 is the first free one.
        addStoredWriter(run.base(), QStringLiteral("Hrabal Bohumil"),
                        {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QString(),
                         QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("g"), QString()});
        run.listWriters();
        // Listing this writer makes the first title current.
        QCOMPARE(run.window()->titleList()->currentItem()->text(0), QStringLiteral("a"));

        QVERIFY(!run.state.BaseModified);
        run.dialogs.answerInput(QStringLiteral("Něžný barbar"));
        // The new title goes into the first empty slot, slot 3, but is shown at the end of the
        // list.
        run.window()->cmdPridat();
        QVERIFY(run.state.BaseModified);
        QCOMPARE(run.dialogs.last().text, QStringLiteral("Napište jméno knihy:"));
        QCOMPARE(run.dialogs.last().title, QStringLiteral("Přidat knihu"));
        QCOMPARE(CleanFixed(run.writer(0).books[3]), QStringLiteral("Něžný barbar"));
        QCOMPARE(run.titleTexts().last(), QStringLiteral("Něžný barbar")); // added at the end of the list

        // An empty answer, which adds nothing; slot 7, the next free one, stays empty.
        run.dialogs.answerInput(QString());
        run.window()->cmdPridat(); // an empty name adds nothing
        QCOMPARE(CleanFixed(run.writer(0).books[7]), QString());

        run.selectTitle(QStringLiteral("Něžný barbar"));
        run.window()->cmdDelete();
        QVERIFY(!run.titleTexts().contains(QStringLiteral("Něžný barbar")));
        // Deleting a title empties its slot, which the next add then takes again.
        QCOMPARE(CleanFixed(run.writer(0).books[3]), QString());
        run.dialogs.answerInput(QStringLiteral("Harlekýnovy milióny"));
        run.window()->cmdPridat();
        QCOMPARE(CleanFixed(run.writer(0).books[3]), QStringLiteral("Harlekýnovy milióny"));

        run.selectTitle(QStringLiteral("e"));
        // Renaming the item in place is written through to its slot, slot 4.
        run.window()->titleList()->currentItem()->setText(0, QStringLiteral("Postřižiny"));
        QCOMPARE(CleanFixed(run.writer(0).books[4]), QStringLiteral("Postřižiny"));
        QVERIFY(run.state.BaseModified);

        // Shown again, the list is in slot order.
        run.window()->ShowWriter();
        // Shown again, the list follows slot order and skips empty slots, so the title added last
        // now appears fourth.
        QCOMPARE(run.titleTexts(),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                              QStringLiteral("Harlekýnovy milióny"), QStringLiteral("Postřižiny"), QStringLiteral("f"),
                              QStringLiteral("g")}));
    }

    void fullTitleListAndRefresh()
    {
        Run &run = *m_run;
        QStringList titles;
        // 100 titles fill every usable slot.
        for (int i = 0; i < 100; ++i)
            titles.append(QStringLiteral("Titul %1").arg(i));
        addStoredWriter(run.base(), QStringLiteral("Plný"), titles);
        // A book by the same writer that is not among its titles, for the refresh to try to add.
        addBook(run.base(), QStringLiteral("Nový"), QStringLiteral("Plný"));
        run.listWriters();
        run.dialogs.answerInput(QStringLiteral("Ruční"));
        // The input is answered, but there is no free slot; the list stays at 100 and slot 100
        // stays empty.
        run.window()->cmdPridat();
        QCOMPARE(run.titleTexts().size(), 100);
        QCOMPARE(CleanFixed(run.writer(0).books[100]), QString());

        // The refresh still reports completion even though no title could be added.
        run.dialogs.answerMessage(Answer::Ok);
        run.window()->refreshTitles();
        expectMessage(run.dialogs.last(), QStringLiteral("Seznam děl byl aktualizován."), QStringLiteral("Aktualizace"), Icon::Information);
        QCOMPARE(run.titleTexts().size(), 100);
    }

    void findTheBookOfATitle_data()
    {
        // The stored writer has one title, and cmdZobrazKnihu looks for a book with that title by
        // that writer in the book list.
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("found");

        // The title is matched regardless of case.
        QTest::newRow("title in other case") << QStringLiteral("Němcová Božena") << QStringLiteral("BABIČKA") << true;
        // The writer's name must match the book's author exactly; this row expects no book found.
        QTest::newRow("writer typed in other case") << QStringLiteral("němcová božena") << QStringLiteral("Babička")
                                                    << false;
        QTest::newRow("no such book") << QStringLiteral("Němcová Božena") << QStringLiteral("Pohádky") << false;
    }

    void findTheBookOfATitle()
    {
        QFETCH(QString, writer);
        QFETCH(QString, title);
        QFETCH(bool, found);
        Run &run = *m_run;
        // Records 0 and 2 are Němcová's two Babička books, 1 is another author's book with the
        // same title, and 3 is another of her titles.
        addBook(run.base(), QStringLiteral("Babička"), QStringLiteral("Němcová Božena"));
        addBook(run.base(), QStringLiteral("Babička"), QStringLiteral("Neruda Jan"));
        addBook(run.base(), QStringLiteral("babička"), QStringLiteral("Němcová Božena"));
        addBook(run.base(), QStringLiteral("Divá Bára"), QStringLiteral("Němcová Božena"));
        addStoredWriter(run.base(), writer, {title});
        run.listWriters();
        frmSeznam *bookList = run.shell.windows().seznam();
        bookList->MakeAuthorIndex();
        // Set away from 0 first, to prove the search switches the selector back to 0.
        bookList->authorSelector()->setCurrentIndex(2);

        if (!found)
            run.dialogs.answerMessage(Answer::Ok);
        run.window()->cmdZobrazKnihu();
        QCOMPARE(bookList->authorSelector()->currentIndex(), 0);
        const QAbstractItemModel *rows = bookList->list()->model();
        // At index 0 all four books are listed.
        QCOMPARE(rows->rowCount(), 4);
        if (!found) {
            expectMessage(run.dialogs.last(), QStringLiteral("Kniha nebyla nalezena..."), QStringLiteral("Nenalezeno"),
                          Icon::Information);
            return;
        }
        QVERIFY(run.dialogs.shown().isEmpty());
        // Both of her Babička books match; the later row in the list wins.
        int lastMatch = -1;
        for (int row = 0; row < rows->rowCount(); ++row) {
            // Each row carries its record number under Qt::UserRole.
            const int record = rows->index(row, 0).data(Qt::UserRole).toInt();
            if (record == 0 || record == 2)
                lastMatch = row;
        }
        // With two matching rows, the one further down is selected.
        QCOMPARE(bookList->list()->currentIndex().row(), lastMatch);
    }

    void findWithoutAuthorIndexIsAnError()
    {
        Run &run = *m_run;
        addStoredWriter(run.base(), QStringLiteral("Němcová Božena"), {QStringLiteral("Babička")});
        run.listWriters();
        // With the selector emptied there is no author index, and the search reports an error
        // instead of searching.
        run.shell.windows().seznam()->authorSelector()->clear();
        run.dialogs.answerMessage(Answer::Ok);
        run.window()->cmdZobrazKnihu();
        // Same text as a plain miss, but titled Chyba.
        expectMessage(run.dialogs.last(), QStringLiteral("Kniha nebyla nalezena..."), QStringLiteral("Chyba"),
                      Icon::Information);
    }

    // --- photo ----------------------------------------------------------------

    void photoShownMissingOrOutsideTheFolder_data()
    {
        QTest::addColumn<QString>("photo");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("notFound");

        // No photo name: nothing shown and no not-found label.
        QTest::newRow("none") << QString() << false << false;
        QTest::newRow("in the folder") << QStringLiteral("foto.png") << true << false;
        QTest::newRow("missing") << QStringLiteral("chybí.png") << false << true;
        // The name leads out of the photo folder to a file that exists; it is still treated as not
        // found.
        QTest::newRow("outside the folder") << QStringLiteral("../venku.png") << false << true;
    }

    void photoShownMissingOrOutsideTheFolder()
    {
        QFETCH(QString, photo);
        QFETCH(bool, shown);
        QFETCH(bool, notFound);
        Run &run = *m_run;
        // Both files exist, so only where the name points decides the result.
        QVERIFY(QDir().mkpath(run.photoFolder()));
        run.writePicture(run.photoFolder() + QStringLiteral("foto.png"));
        run.writePicture(run.dir.filePath(QStringLiteral("venku.png")));
        addStoredWriter(run.base(), QStringLiteral("Seifert Jaroslav"));
        SetFixed(run.writer(0).photo, photo);
        run.listWriters();

        QCOMPARE(!run.window()->previewPicture().isNull(), shown);
        // The label is visible only when a name was given but no picture was shown.
        QCOMPARE(run.control<QLabel>("lblNahledNenalezen")->isHidden(), !notFound);
        // Enlarging and removing are offered only while a picture is shown.
        QCOMPARE(run.control<QPushButton>("cmdDetail")->isEnabled(), shown);
        QCOMPARE(run.control<QPushButton>("cmdSmazat")->isEnabled(), shown);
    }

    // A writer whose photo is missing or unreadable shows no picture, not
    // the one of the writer shown before.
    void anotherWritersPhotoNeverStaysOnShow_data()
    {
        QTest::addColumn<QString>("photo");
        QTest::addColumn<bool>("notFound");
        // A missing file brings up the not-found label.
        QTest::newRow("missing") << QStringLiteral("chybí.png") << true;
        // The file exists but holds no picture; no picture is shown, yet the label stays hidden.
        QTest::newRow("unreadable") << QStringLiteral("rozbitá.png") << false;
    }

    void anotherWritersPhotoNeverStaysOnShow()
    {
        QFETCH(QString, photo);
        QFETCH(bool, notFound);
        Run &run = *m_run;
        QVERIFY(QDir().mkpath(run.photoFolder()));
        // Green, so a leftover of Alfa's picture would be seen on Beta.
        run.writePicture(run.photoFolder() + QStringLiteral("foto.png"), Qt::green);
        TestSupport::writeAll(run.photoFolder() + QStringLiteral("rozbitá.png"), "no picture");
        addStoredWriter(run.base(), QStringLiteral("Alfa"));
        SetFixed(run.writer(0).photo, u"foto.png");
        addStoredWriter(run.base(), QStringLiteral("Beta"));
        SetFixed(run.writer(1).photo, photo);
        run.listWriters();
        // Alfa is the first row, so its picture is shown first.
        QCOMPARE(run.window()->previewPicture().pixelColor(0, 0), QColor(Qt::green));
        run.openWriterList();
        run.clickAt(run.window()->writerList()->viewport(), run.rowCenter(1));
        QCOMPARE(run.window()->nameBox()->text(), QStringLiteral("Beta"));
        // Beta shows no picture, not Alfa's green one.
        QVERIFY(run.window()->previewPicture().isNull());
        QCOMPARE(run.control<QLabel>("lblNahledNenalezen")->isHidden(), !notFound);
        QVERIFY(!run.control<QPushButton>("cmdDetail")->isEnabled());
    }

    void enlargePhoto()
    {
        Run &run = *m_run;
        QVERIFY(QDir().mkpath(run.photoFolder()));
        run.writePicture(run.photoFolder() + QStringLiteral("foto.png"), Qt::green);
        addStoredWriter(run.base(), QStringLiteral("Hrubín František"));
        SetFixed(run.writer(0).photo, u"foto.png");
        run.listWriters();
        // Clicked directly, with no mouse event.
        run.control<QPushButton>("cmdDetail")->click();
        // The viewer opened is the one owned by the book window.
        frmObrazek *viewer = run.shell.windows().kniha()->pictureViewer();
        QVERIFY(viewer->isVisible());
        // The viewer is titled with the writer's name.
        QCOMPARE(viewer->windowTitle(), QStringLiteral("Hrubín František"));
        QCOMPARE(viewer->picture().pixelColor(0, 0), QColor(Qt::green));
    }

    void changePhoto_data()
    {
        QTest::addColumn<QString>("old");
        // -1 means the delete-old question is not expected and no answer is queued for it.
        QTest::addColumn<int>("deleteOld"); // -1: not asked
        QTest::addColumn<bool>("oldFileStays");

        QTest::newRow("no old photo") << QString() << -1 << true;
        QTest::newRow("old photo deleted") << QStringLiteral("staré.png") << int(Answer::Yes) << false;
        QTest::newRow("old photo kept") << QStringLiteral("staré.png") << int(Answer::No) << true;
        // The user agrees to the deletion, but the file the name points at, outside the folder,
        // must remain.
        QTest::newRow("old name outside the folder") << QStringLiteral("../staré.png") << int(Answer::Yes) << true;
    }

    void changePhoto()
    {
        QFETCH(QString, old);
        QFETCH(int, deleteOld);
        QFETCH(bool, oldFileStays);
        Run &run = *m_run;
        // The picked file lies outside the photo folder, so it is copied in under its own name.
        const QString picked = run.dir.filePath(QStringLiteral("vybrané/nové.png"));
        QVERIFY(QDir().mkpath(run.dir.filePath(QStringLiteral("vybrané"))));
        run.writePicture(picked, Qt::blue);
        // The old file: in the photo folder, or, for a name that climbs out
        // of it, the file that name points at.
        QString oldFile;
        if (!old.isEmpty()) {
            QVERIFY(QDir().mkpath(run.photoFolder()));
            // For ../staré.png this resolves to the base folder itself.
            oldFile = QDir::cleanPath(run.photoFolder() + old);
            run.writePicture(oldFile);
        }
        addStoredWriter(run.base(), QStringLiteral("Holan Vladimír"));
        SetFixed(run.writer(0).photo, old);
        run.listWriters();

        // Queued in the order the dialogs come: the file dialog first, then the delete question.
        run.dialogs.answerFile(picked);
        if (deleteOld >= 0)
            run.dialogs.answerMessage(Answer(deleteOld));
        run.window()->cmdZmenitObrazek();

        const auto &shown = run.dialogs.shown();
        QCOMPARE(shown.first().kind, Kind::OpenFile);
        QCOMPARE(shown.first().title, QStringLiteral("Vybrat obrázek"));
        // The file dialog offers the picture loader's filter.
        QCOMPARE(shown.first().filter, PictureLoader::dialogFilter());
        if (deleteOld >= 0)
            expectMessage(shown.last(), QStringLiteral("Přejete si smazat starý obrázek?"), QStringLiteral("Dotaz"),
                          Icon::Question, Buttons::YesNo);
        if (!oldFile.isEmpty())
            QCOMPARE(QFile::exists(oldFile), oldFileStays);
        // Only the file name is stored, not the picked path.
        QCOMPARE(CleanFixed(run.writer(0).photo), QStringLiteral("nové.png"));
        // The copy in the photo folder holds the blue picture.
        QCOMPARE(QImage(run.photoFolder() + QStringLiteral("nové.png")).pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(run.window()->previewPicture().pixelColor(0, 0), QColor(Qt::blue));
        QVERIFY(run.control<QPushButton>("cmdDetail")->isEnabled());
        QVERIFY(run.control<QPushButton>("cmdSmazat")->isEnabled());
        QVERIFY(run.state.BaseModified);
    }

    void photoFromThePhotoFolderWithTheSameNameAsksNothing()
    {
        Run &run = *m_run;
        QVERIFY(QDir().mkpath(run.photoFolder()));
        run.writePicture(run.photoFolder() + QStringLiteral("foto.png"));
        addStoredWriter(run.base(), QStringLiteral("Kundera Milan"));
        SetFixed(run.writer(0).photo, u"foto.png");
        run.listWriters();
        // The file picked is the very one already stored, so no delete question comes and no copy
        // is made.
        run.dialogs.answerFile(run.photoFolder() + QStringLiteral("foto.png"));
        run.window()->cmdZmenitObrazek();
        // Only the file dialog was shown.
        QCOMPARE(run.dialogs.shown().size(), 1);
        QCOMPARE(CleanFixed(run.writer(0).photo), QStringLiteral("foto.png"));
        // The photo folder still holds just that one file.
        QCOMPARE(QDir(run.photoFolder()).entryList(QDir::Files), QStringList{QStringLiteral("foto.png")});
    }

    void fileThatIsNoPictureIsRefused()
    {
        Run &run = *m_run;
        const QString picked = run.dir.filePath(QStringLiteral("foto.png"));
        // The file has a picture extension but not picture contents.
        TestSupport::writeAll(picked, "no picture at all");
        addStoredWriter(run.base(), QStringLiteral("Fuks Ladislav"));
        SetFixed(run.writer(0).photo, u"staré.png");
        run.listWriters();
        // Cleared so that the listing is not counted.
        run.state.BaseModified = false;
        run.dialogs.answerFile(picked);
        // Answers the error message.
        run.dialogs.answerMessage(Answer::Ok);
        // Clicked on the widget itself; the result must be the same as calling cmdZmenitObrazek.
        QTest::mouseClick(run.window()->findChild<QPushButton *>(QStringLiteral("cmdZmenitObrazek")), Qt::LeftButton);
        expectMessage(run.dialogs.last(), QStringLiteral("Soubor není obrázek, který program umí zobrazit."),
                      QStringLiteral("Chyba"), Icon::Error);
        QCOMPARE(CleanFixed(run.writer(0).photo), QStringLiteral("staré.png"));
        // Nothing is copied into the photo folder.
        QVERIFY(!QFile::exists(run.photoFolder() + QStringLiteral("foto.png")));
        QVERIFY(!run.state.BaseModified);
    }

    void failedPhotoCopyKeepsTheOldName()
    {
        Run &run = *m_run;
        // A plain file where the photo folder belongs makes the copy fail.
        TestSupport::writeAll(run.dir.filePath(QStringLiteral("WritersImages")), "a file where the folder belongs");
        run.writePicture(run.dir.filePath(QStringLiteral("nové.png")));
        addStoredWriter(run.base(), QStringLiteral("Fuks Ladislav"));
        SetFixed(run.writer(0).photo, u"staré.png");
        run.listWriters();
        run.dialogs.answerFile(run.dir.filePath(QStringLiteral("nové.png")));
        // The old name is set, so the delete question still comes first; No keeps this test to the
        // copy failure.
        run.dialogs.answerMessage(Answer::No);
        run.dialogs.answerMessage(Answer::Ok);
        run.window()->cmdZmenitObrazek();
        expectMessage(run.dialogs.last(), copyFailure(), QStringLiteral("Chyba"), Icon::Error);
        // A failed copy leaves the old name in the record.
        QCOMPARE(CleanFixed(run.writer(0).photo), QStringLiteral("staré.png"));
    }

    // The old picture goes only once the new one is in place: a copy that
    // fails leaves the old file even when the user agreed to delete it.
    void oldPhotoDeletedOnlyAfterTheCopy()
    {
        Run &run = *m_run;
        QVERIFY(QDir().mkpath(run.photoFolder()));
        run.writePicture(run.photoFolder() + QStringLiteral("staré.png"));
        addStoredWriter(run.base(), QStringLiteral("Fuks Ladislav"));
        SetFixed(run.writer(0).photo, u"staré.png");
        run.listWriters();
        // The picked file is gone by the time it is copied.
        const QString picked = run.dir.filePath(QStringLiteral("zmizelé.png"));
        run.writePicture(picked);
        run.dialogs.answerFile(picked);
        // The callback runs when the delete question is answered and removes the picked file, so
        // it is gone by the time the copy runs.
        run.dialogs.answerMessage(Answer::Yes, [picked] { QFile::remove(picked); });
        run.dialogs.answerMessage(Answer::Ok);
        // The old picture must not be deleted before the copy has succeeded.
        run.window()->cmdZmenitObrazek();
        expectMessage(run.dialogs.last(), copyFailure(), QStringLiteral("Chyba"), Icon::Error);
        QCOMPARE(CleanFixed(run.writer(0).photo), QStringLiteral("staré.png"));
        QVERIFY(QFile::exists(run.photoFolder() + QStringLiteral("staré.png")));
        // Red is the old picture, still shown after the failure.
        QCOMPARE(run.window()->previewPicture().pixelColor(0, 0), QColor(Qt::red));
        // A failed change leaves the base unmodified.
        QVERIFY(!run.state.BaseModified);
    }

    void removePhoto_data()
    {
        QTest::addColumn<QString>("photo");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("fileStays");

        QTest::newRow("from the disk too") << QStringLiteral("foto.png") << int(Answer::Yes) << false;
        QTest::newRow("from the record only") << QStringLiteral("foto.png") << int(Answer::No) << true;
        // The user agrees, but the file outside the folder must remain.
        QTest::newRow("name outside the folder") << QStringLiteral("../foto.png") << int(Answer::Yes) << true;
    }

    void removePhoto()
    {
        QFETCH(QString, photo);
        QFETCH(int, answer);
        QFETCH(bool, fileStays);
        Run &run = *m_run;
        QVERIFY(QDir().mkpath(run.photoFolder()));
        // For ../foto.png this resolves to the base folder, where the picture is written.
        const QString file = QDir::cleanPath(run.photoFolder() + photo);
        run.writePicture(file);
        addStoredWriter(run.base(), QStringLiteral("Lustig Arnošt"));
        SetFixed(run.writer(0).photo, photo);
        run.listWriters();

        // The single question decides whether the file is also deleted from the disk.
        run.dialogs.answerMessage(Answer(answer));
        run.window()->cmdSmazat();
        expectMessage(run.dialogs.last(),
                      QStringLiteral("Přejete si smazat starý obrázek z disku? (ano-obrázek bude smazán z disku, "
                                     "ne-obrázek bude pouze odstraněn z tohoto nhledu)"),
                      QStringLiteral("Dotaz"), Icon::Question, Buttons::YesNo);
        QCOMPARE(QFile::exists(file), fileStays);
        // The name is cleared from the record whatever the answer.
        QCOMPARE(CleanFixed(run.writer(0).photo), QString());
        QVERIFY(run.window()->previewPicture().isNull());
        QVERIFY(run.state.BaseModified);
    }

    void photoCommandsNeedAWriter()
    {
        Run &run = *m_run;
        // No records exist, so no writer is shown.
        run.listWriters();
        run.window()->cmdSmazat();
        run.window()->cmdZmenitObrazek();
        run.window()->cmdPridat();
        run.window()->refreshTitles();
        // None of the four commands shows a dialog without a writer.
        QVERIFY(run.dialogs.shown().isEmpty());
    }

    // --- reaching a writer from the other windows -----------------------------

    void showOrOfferWriter_data()
    {
        // withWriters stores Čapek Karel and Hašek Jaroslav; whenEmpty 0 announces an empty base
        // and 1 offers the add, and announced expects the announcement message.
        QTest::addColumn<bool>("withWriters");
        QTest::addColumn<QString>("author");
        QTest::addColumn<int>("whenEmpty");
        QTest::addColumn<int>("offerAnswer"); // -1: no question
        QTest::addColumn<bool>("announced");
        QTest::addColumn<bool>("shown");

        // Found by a name that differs only in case: no dialogs, and the result is true.
        QTest::newRow("found ignoring case") << true << QStringLiteral("HAŠEK JAROSLAV") << 0 << -1 << false << true;
        QTest::newRow("unknown, declined") << true << QStringLiteral("Vančura Vladislav") << 0 << int(Answer::No)
                                           << false << false;
        QTest::newRow("unknown, added") << true << QStringLiteral("Vančura Vladislav") << 0 << int(Answer::Yes)
                                        << false << true;
        // Announce still goes on to the input dialog for adding the writer, and the result is
        // true.
        QTest::newRow("no writers, announced") << false << QStringLiteral("Vančura Vladislav") << 0 << -1 << true
                                               << true;
        // With Offer and no writers, the offer question is asked instead of the announcement.
        QTest::newRow("no writers, offered") << false << QStringLiteral("Vančura Vladislav") << 1 << int(Answer::Yes)
                                             << false << true;
    }

    void showOrOfferWriter()
    {
        QFETCH(bool, withWriters);
        QFETCH(QString, author);
        QFETCH(int, whenEmpty);
        QFETCH(int, offerAnswer);
        QFETCH(bool, announced);
        QFETCH(bool, shown);
        Run &run = *m_run;
        if (withWriters) {
            addStoredWriter(run.base(), QStringLiteral("Čapek Karel"));
            addStoredWriter(run.base(), QStringLiteral("Hašek Jaroslav"));
        }
        run.listWriters();
        // Only the Hašek row is found; every other author is either unknown or meets an empty
        // base.
        const bool found = withWriters && author.startsWith(u'H');
        // An add follows either the announcement or a Yes to the offer.
        const bool adds = !found && (announced || offerAnswer == int(Answer::Yes));
        if (announced)
            run.dialogs.answerMessage(Answer::Ok);
        if (offerAnswer >= 0)
            run.dialogs.answerMessage(Answer(offerAnswer));
        // The input answer is queued last because the input dialog comes last.
        if (adds)
            run.dialogs.answerInput(author);

        const bool result = run.window()->showOrOfferWriter(
            author, whenEmpty == 0 ? frmAutor::NoWriters::Announce : frmAutor::NoWriters::Offer);
        QCOMPARE(result, shown);

        const auto &dialogs = run.dialogs.shown();
        // Walks the recorded dialogs in order; the size check below ensures nothing extra was
        // shown.
        int next = 0;
        if (announced)
            expectMessage(dialogs.at(next++), QStringLiteral("V databázi nejsou žádní autoři..."),
                          QStringLiteral("Nelze vyhledat"), Icon::Information);
        if (offerAnswer >= 0)
            expectMessage(dialogs.at(next++), QStringLiteral("Autor nebyl v seznamu nalezen. Přejete si jeje přidat?"),
                          QStringLiteral("Nenalezen"), Icon::None, Buttons::YesNo);
        if (adds) {
            QCOMPARE(dialogs.at(next).kind, Kind::Input);
            QCOMPARE(dialogs.at(next++).proposed, author);
        }
        QCOMPARE(dialogs.size(), next);
        // Compared in lower case because a found writer keeps its stored spelling, not the case
        // typed.
        if (shown)
            QCOMPARE(run.window()->nameBox()->text().toLower(), author.toLower());
        // Reaching a stored writer brings the window up on screen.
        if (found)
            QVERIFY(run.window()->isVisible());
    }
};

// Creates the application object and runs every private slot as a test; the moc include is needed
// because this Q_OBJECT class is defined in the .cpp file.
QTEST_MAIN(TestFrmAutor)
#include "test_frmautor.moc"
