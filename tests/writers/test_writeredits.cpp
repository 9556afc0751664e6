/*
 * Drives the real main window and its writer tool window with mouse and keyboard in a Qt Test
 * suite, against a small base written into a fresh temporary folder before each test. Each test
 * opens the base with startRun, which builds a ShellFixture and a frmMain on it, and ends with
 * endRun, which requires every scripted dialog answer to have been used. The edit helper makes one
 * named kind of change on Karel Čapek. The tests then check the save prompt at close, the record
 * and photo folder on disk, what the next run shows, and that Ctrl+Z and Ctrl+Y undo and redo the
 * edit as one step. Dialog answers must be queued on the scripted service before the click that
 * shows the dialog.
 */
#include "ShellFixture.h"

#include "TestSupport.h"
#include "Typing.h"
#include "core/storage/RecordListModel.h"
#include "ui/shell/EditHistory.h"
#include "ui/shell/ToolWindows.h"
#include <QUndoStack>
#include "core/storage/BaseFolder.h"
#include "core/storage/RecordFiles.h"
#include "ui/shell/frmMain.h"
#include "ui/writers/frmAutor.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QWindow>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using Answer = DialogService::Answer;

namespace {

// Used both as the row text picked in the writer list and as the name expected back from the file
// after CleanFixed.
const QString Capek = u"Karel Čapek"_s;

// The writer the tests edit, as the base file holds it before.
WriterRecord capekAsStored()
{
    WriterRecord writer;
    SetFixed(writer.name, Capek);
    SetFixed(writer.lifeDates, u"1890");
    SetFixed(writer.note, u"abc");
    SetFixed(writer.books[0], u"R.U.R.");
    SetFixed(writer.books[1], u"Krakatit");
    SetFixed(writer.photo, u"staré.png");
    return writer;
}

// Cleans every book slot and drops only trailing empty ones, so R.U.R., Krakatit and empty slots
// give {"R.U.R.", "Krakatit"}; an empty slot between two titles stays as "" and would not match
// the titles the window shows.
QStringList usedTitles(const WriterRecord &writer)
{
    QStringList titles;
    for (const auto &slot : writer.books)
        titles.append(CleanFixed(slot));
    while (!titles.isEmpty() && titles.last().isEmpty())
        titles.removeLast();
    return titles;
}

} // namespace

// Every kind of writer edit, made with mouse and keyboard in the real main
// window's writer window, makes closing ask about saving; saved, the next
// run of the program shows it.
class TestWriterEdits final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir; // holds the base across runs
    // The fixture and main window live for one run; endRun destroys m_main first because it is
    // built on the fixture's shell.
    std::unique_ptr<ShellFixture> m_fx;
    std::unique_ptr<frmMain> m_main;

    QString baseFolder() const { return m_dir->filePath(u"knihovna"_s); }
    // Ends with a slash so a file name can be appended directly.
    QString photoFolder() const { return baseFolder() + u"/WritersImages/"_s; }
    ScriptedDialogService &dialogs() { return m_fx->dialogs; }
    frmAutor *writers() { return m_fx->shell->windows().autor(); }

    // Finds a named child of the writer window; qFatal stops the whole test program, since every
    // caller uses the pointer at once.
    template <typename T>
    T *control(const char *name)
    {
        T *found = writers()->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

    // A solid 8 by 6 PNG; the stored photo is red and the picked one blue, so the two files
    // differ.
    static void writePicture(const QString &path, QColor color)
    {
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(color);
        QVERIFY(picture.save(path, "PNG"));
    }

    // Lays out the base: Němcová at index 0 and Čapek at index 1 in the writer file, the index
    // storedCapek and state.base.writers[1] read, plus a staré.png in the photo folder to match
    // Čapek's photo field.
    void writeBase()
    {
        TestBases::write(baseFolder(), {{u"Krakatit"_s, Capek}, {u"Babička"_s, u"Božena Němcová"_s}});
        RecordArray<WriterRecord> records;
        WriterRecord nemcova;
        SetFixed(nemcova.name, u"Božena Němcová");
        records.append(nemcova);
        records.append(capekAsStored());
        QFile file(baseFolder() + u'/' + BaseFiles::WriterFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(writeWriterFile(file, records));
        QVERIFY(QDir().mkpath(photoFolder()));
        writePicture(photoFolder() + u"staré.png"_s, Qt::red);
    }

    // One run of the program on the base, with the writer window shown.
    void startRun()
    {
        m_fx = std::make_unique<ShellFixture>(QSize(1280, 1024), 96);
        // The LoadBase setting is stored before frmMain is built, so startUp opens this base.
        m_fx->store(u"General/LoadBase"_s, baseFolder());
        m_main = std::make_unique<frmMain>(*m_fx->shell);
        m_main->setSplashEnabled(false);
        QVERIFY(m_main->startUp());
        QVERIFY(m_fx->state.base.isOpen);
        // The writer window must be exposed before any click, since clicks go through its QWindow.
        m_fx->shell->windows().setToggle(ToolWindows::Writer, true);
        QVERIFY(QTest::qWaitForWindowExposed(writers()));
    }

    void endRun()
    {
        m_main.reset();
        // An answer queued for a dialog that never appeared fails the test here.
        QCOMPARE(dialogs().pendingAnswers(), qsizetype(0));
        m_fx.reset();
    }

    void clickAt(QWidget *widget, QPoint point, Qt::MouseButton button = Qt::LeftButton)
    {
        // Sends the click to the writer window's QWindow at the point mapped into its coordinates,
        // so Qt's own hit-testing decides which widget receives it, as with a real mouse.
        QTest::mouseClick(writers()->windowHandle(), button, {}, widget->mapTo(writers(), point));
    }
    void click(QWidget *widget) { clickAt(widget, widget->rect().center()); }

    void clickTool(const char *toolbar, const char *action)
    {
        // The action is found by object name anywhere under the writer window, then the named
        // toolbar gives the button that shows it.
        QAction *found = writers()->findChild<QAction *>(QLatin1String(action));
        QVERIFY(found);
        QWidget *button = control<QToolBar>(toolbar)->widgetForAction(found);
        QVERIFY(button);
        click(button);
    }

    // Unfolds the writer list and clicks the writer's row.
    void pickWriter(const QString &name)
    {
        // The list only takes clicks when unfolded, so the cmdRamec button is clicked when the
        // panel is at its folded height.
        if (writers()->panelHeightTwips() == frmAutor::PanelCollapsedTwips)
            click(control<QToolButton>("cmdRamec"));
        RecordListModel *model = writers()->writerModel();
        int row = -1;
        // Scans every row and keeps the last one whose text matches.
        for (int r = 0; r < model->count(); ++r) {
            if (model->textAt(r) == name)
                row = r;
        }
        QVERIFY(row >= 0);
        QTreeView *list = writers()->writerList();
        clickAt(list->viewport(), list->visualRect(model->index(row)).center());
        // As a click does with the option set at start, the list folds.
        QCOMPARE(writers()->panelHeightTwips(), int(frmAutor::PanelCollapsedTwips));
        QCOMPARE(writers()->nameBox()->text(), name);
    }

    // Returns the first top-level title whose column 0 text matches, or nullptr.
    QTreeWidgetItem *title(const QString &text)
    {
        QTreeWidget *titles = writers()->titleList();
        for (int i = 0; i < titles->topLevelItemCount(); ++i) {
            if (titles->topLevelItem(i)->text(0) == text)
                return titles->topLevelItem(i);
        }
        return nullptr;
    }

    void clickTitle(const QString &text)
    {
        QTreeWidgetItem *item = title(text);
        QVERIFY(item);
        QTreeWidget *titles = writers()->titleList();
        clickAt(titles->viewport(), titles->visualItemRect(item).center());
    }

    // Reads the writer file back from disk; a failed open or read, or any count other than 2,
    // gives a default record so the comparisons that follow fail rather than index past the end.
    WriterRecord storedCapek()
    {
        RecordArray<WriterRecord> stored;
        QFile file(baseFolder() + u'/' + BaseFiles::WriterFile);
        if (!file.open(QIODevice::ReadOnly) || !readWriterFile(file, stored).ok || stored.count() != 2)
            return {};
        return stored[1];
    }

    // Makes one edit of the given kind on Karel Čapek.
    void edit(const QString &kind)
    {
        pickWriter(Capek);
        if (kind == u"life dates"_s) {
            QLineEdit *dates = control<QLineEdit>("txtDatumNarozeni");
            click(dates);
            // End then typing turns "1890" into "1890 - 1938", the value the data row expects.
            QTest::keyClick(dates, Qt::Key_End);
            QTest::keyClicks(dates, u" - 1938"_s);
        } else if (kind == u"note"_s) {
            QPlainTextEdit *note = control<QPlainTextEdit>("txtText");
            click(note->viewport());
            // Ctrl+End goes past "abc"; the window then shows "abcXYZ\nkonec", which the data row
            // expects stored as "abcXYZ\r\nkonec".
            QTest::keyClick(note, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(note, u"XYZ"_s);
            QTest::keyClick(note, Qt::Key_Return);
            QTest::keyClicks(note, u"konec"_s);
        } else if (kind == u"title added"_s) {
            // Queued before the click, because the new-title action asks for the title in an input
            // dialog.
            dialogs().answerInput(u"Válka s mloky"_s);
            clickTool("toolKniha", "toolKnihaNova");
        } else if (kind == u"title renamed"_s) {
            // A click on the selected title opens it for editing.
            QCOMPARE(writers()->titleList()->currentItem(), title(u"R.U.R."_s));
            clickTitle(u"R.U.R."_s);
            QLineEdit *editor = nullptr;
            // Waits until the item editor appears as a QLineEdit inside the list's viewport, then
            // keeps it.
            QTRY_VERIFY((editor = writers()->titleList()->viewport()->findChild<QLineEdit *>()));
            // Selecting all first makes the typed text replace "R.U.R." instead of adding to it.
            editor->selectAll();
            Typing::typeText(editor, u"Bílá nemoc"_s);
            QTest::keyClick(editor, Qt::Key_Return);
            // The editor hands its text over once the key is handled.
            QTRY_VERIFY(title(u"Bílá nemoc"_s));
        } else if (kind == u"title deleted"_s) {
            // Clicking selects Krakatit, so the delete action removes that title.
            clickTitle(u"Krakatit"_s);
            clickTool("toolKniha", "toolKnihaSmazat");
        } else if (kind == u"photo changed"_s) {
            const QString picked = m_dir->filePath(u"nové.png"_s);
            writePicture(picked, Qt::blue);
            // Two answers in order: the file chooser returns the blue picture, then the message is
            // answered Yes.
            dialogs().answerFile(picked);
            dialogs().answerMessage(Answer::Yes); // delete the old picture
            click(control<QPushButton>("cmdZmenitObrazek"));
        } else if (kind == u"photo removed"_s) {
            dialogs().answerMessage(Answer::Yes); // from the disk too
            click(control<QPushButton>("cmdSmazat"));
        } else {
            // An unknown kind fails the row and names it.
            QFAIL(qPrintable(kind));
        }
    }

private Q_SLOTS:
    // Qt's test mode sends standard locations to test folders, so settings written by the runs
    // stay apart from the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // init runs before each test function and each data row, so every one starts on a freshly
        // written base.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        writeBase();
    }

    void cleanup()
    {
        // Ends a run still open when a test stopped early or closed without endRun.
        if (m_fx)
            endRun();
        m_dir.reset();
    }

    void editAskedSavedAndShownNextTime_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("lifeDates");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("photo");

        // The titles Čapek has before any edit, expected unchanged by every kind that leaves his
        // books alone.
        const QStringList titles{u"R.U.R."_s, u"Krakatit"_s};
        QTest::newRow("life dates") << u"life dates"_s << u"1890 - 1938"_s << u"abc"_s << titles << u"staré.png"_s;
        QTest::newRow("note") << u"note"_s << u"1890"_s << u"abcXYZ\r\nkonec"_s << titles << u"staré.png"_s;
        QTest::newRow("title added") << u"title added"_s << u"1890"_s << u"abc"_s
                                     << QStringList{u"R.U.R."_s, u"Krakatit"_s, u"Válka s mloky"_s} << u"staré.png"_s;
        QTest::newRow("title renamed") << u"title renamed"_s << u"1890"_s << u"abc"_s
                                       << QStringList{u"Bílá nemoc"_s, u"Krakatit"_s} << u"staré.png"_s;
        QTest::newRow("title deleted") << u"title deleted"_s << u"1890"_s << u"abc"_s << QStringList{u"R.U.R."_s}
                                       << u"staré.png"_s;
        QTest::newRow("photo changed") << u"photo changed"_s << u"1890"_s << u"abc"_s << titles << u"nové.png"_s;
        QTest::newRow("photo removed") << u"photo removed"_s << u"1890"_s << u"abc"_s << titles << QString();
    }

    void editAskedSavedAndShownNextTime()
    {
        QFETCH(QString, kind);
        QFETCH(QString, lifeDates);
        QFETCH(QString, note);
        QFETCH(QStringList, titles);
        QFETCH(QString, photo);

        startRun();
        // With AutoSave at 0 set before the edit, the test expects BaseModified to be set and
        // closing to prompt.
        m_fx->state.options.AutoSave = 0;
        edit(kind);
        QVERIFY(m_fx->state.BaseModified);
        // Queued before close, this Yes answers the save prompt.
        dialogs().answerMessage(Answer::Yes);
        m_main->close();
        QVERIFY(m_main->hasEnded());
        // The last dialog shown must be the save prompt.
        QCOMPARE(dialogs().last().title, u"Konec programu"_s);
        QCOMPARE(dialogs().last().text, u"Přejete si uložit provedené změny?"_s);
        endRun();

        const WriterRecord stored = storedCapek();
        QCOMPARE(CleanFixed(stored.name), Capek);
        QCOMPARE(CleanFixed(stored.lifeDates), lifeDates);
        QCOMPARE(CleanFixed(stored.note), note);
        QCOMPARE(usedTitles(stored), titles);
        QCOMPARE(CleanFixed(stored.photo), photo);
        // Only the picture the record names is left in the folder.
        QCOMPARE(QDir(photoFolder()).entryList(QDir::Files), photo.isEmpty() ? QStringList() : QStringList{photo});

        // The next run shows the edit.
        startRun();
        pickWriter(Capek);
        QCOMPARE(control<QLineEdit>("txtDatumNarozeni")->text(), lifeDates);
        // The file keeps "\r\n" while the text box shows "\n", so the expected note is converted
        // before comparing.
        QCOMPARE(control<QPlainTextEdit>("txtText")->toPlainText(), QString(note).replace(u"\r\n"_s, u"\n"_s));
        QStringList shownTitles;
        for (int i = 0; i < writers()->titleList()->topLevelItemCount(); ++i)
            shownTitles.append(writers()->titleList()->topLevelItem(i)->text(0));
        QCOMPARE(shownTitles, titles);
        // The preview is null exactly for the row where the photo was removed.
        QCOMPARE(writers()->previewPicture().isNull(), photo.isEmpty());
        // Opening and picking the saved writer must not mark the base modified.
        QVERIFY(!m_fx->state.BaseModified);
    }

    // Every kind of writer edit is one step: Ctrl+Z, pressed where the
    // user is, gives back the record and what the window shows, and leaves
    // the base unchanged; Ctrl+Y makes the edit again.
    void everyEditIsUndoneAndRedone_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"life dates", "note", "title added", "title renamed", "title deleted",
                                 "photo changed", "photo removed"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void everyEditIsUndoneAndRedone()
    {
        QFETCH(QString, kind);
        startRun();
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        // writers[1] is Čapek, as writeBase placed him.
        const WriterRecord before = m_fx->state.base.writers[1];
        edit(kind);
        const WriterRecord after = m_fx->state.base.writers[1];
        QVERIFY(after != before);
        QCOMPARE(m_fx->shell->history().stack().count(), 1); // typing in one box is one step too
        // The key goes to the widget the edit left focus in, or to the writer window if none, so
        // the shortcuts are tested from where the user is.
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : writers();
        writers()->activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == writers());

        QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
        // Undo must restore the record, clear BaseModified and keep writer 1 on show with his old
        // dates, note and title count.
        QCOMPARE(m_fx->state.base.writers[1], before);
        QVERIFY(!m_fx->state.BaseModified);
        QCOMPARE(writers()->shownWriter(), 1);
        QCOMPARE(control<QLineEdit>("txtDatumNarozeni")->text(), CleanFixed(before.lifeDates));
        QCOMPARE(control<QPlainTextEdit>("txtText")->toPlainText(), CleanFixed(before.note));
        QCOMPARE(writers()->titleList()->topLevelItemCount(), qsizetype(usedTitles(before).size()));

        QTest::keyClick(focus, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(m_fx->state.base.writers[1], after);
        QVERIFY(m_fx->state.BaseModified);
        QCOMPARE(writers()->titleList()->topLevelItemCount(), qsizetype(usedTitles(after).size()));
        // Redo leaves the base modified, so closing asks; No is queued for it.
        dialogs().answerMessage(Answer::No);
        m_main->close();
    }

    // A writer added and then deleted: each step undone in turn brings the
    // writer list back to where it was.
    void addedAndDeletedWritersAreUndone()
    {
        startRun();
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        // Adding Neruda raises the count by one and deleting Čapek lowers it again, so each undo
        // can be checked against this number.
        const int rows = writers()->writerModel()->count();
        dialogs().answerInput(u"Jan Neruda"_s);
        clickTool("toolAutor", "toolAutorNovy");
        QCOMPARE(writers()->writerModel()->count(), rows + 1);
        QCOMPARE(writers()->nameBox()->text(), u"Jan Neruda"_s);
        pickWriter(Capek);
        clickTool("toolAutor", "toolAutorSmazat"); // the options ask nothing before it
        QCOMPARE(writers()->writerModel()->count(), rows);

        writers()->activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == writers());
        // The first undo brings Čapek back and shows him; the second removes Neruda, whose record
        // stays at index 2 but marked deleted.
        QTest::keyClick(writers(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(writers()->writerModel()->count(), rows + 1);
        QCOMPARE(writers()->nameBox()->text(), Capek);
        QTest::keyClick(writers(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(writers()->writerModel()->count(), rows);
        QVERIFY(isDeleted(m_fx->state.base.writers[2]));
        QVERIFY(!m_fx->state.BaseModified);
    }

    // Declined at close, an edit leaves the writer file as it was.
    void declinedEditLeavesTheFile()
    {
        // The file's bytes before the run are compared with those after closing with No.
        const QByteArray before = TestSupport::readAll(baseFolder() + u'/' + BaseFiles::WriterFile);
        startRun();
        m_fx->state.options.AutoSave = 0;
        edit(u"note"_s);
        dialogs().answerMessage(Answer::No);
        m_main->close();
        QVERIFY(m_main->hasEnded());
        QCOMPARE(dialogs().last().text, u"Přejete si uložit provedené změny?"_s);
        endRun();
        QCOMPARE(TestSupport::readAll(baseFolder() + u'/' + BaseFiles::WriterFile), before);
    }

    // Looking through the writers changes nothing, so closing asks nothing.
    void lookingAsksNothing()
    {
        // Three picks switch between both writers; no dialog may be shown and the file must stay
        // byte for byte the same.
        const QByteArray before = TestSupport::readAll(baseFolder() + u'/' + BaseFiles::WriterFile);
        startRun();
        m_fx->state.options.AutoSave = 0;
        pickWriter(Capek);
        pickWriter(u"Božena Němcová"_s);
        pickWriter(Capek);
        QVERIFY(!m_fx->state.BaseModified);
        m_main->close();
        QVERIFY(m_main->hasEnded());
        QVERIFY(dialogs().shown().isEmpty());
        endRun();
        QCOMPARE(TestSupport::readAll(baseFolder() + u'/' + BaseFiles::WriterFile), before);
    }
};

// QTEST_MAIN creates the application and runs the private slots as tests; the moc include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestWriterEdits)
#include "test_writeredits.moc"
