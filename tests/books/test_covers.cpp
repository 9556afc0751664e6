/*
 * Drives the book window's cover panel, picture viewer and note editor through one BookRun per
 * test slot. Each run has a temporary base folder and a scripted dialog service that hands out
 * queued answers in order and records each dialog shown. Each slot makes books with showWithCover,
 * writes picture files where the case needs them, calls the window's commands, and then checks the
 * record, the files on disk, the widgets and BaseModified. cleanup requires the answer queue to be
 * empty, so an expected dialog that never came fails the slot.
 */
#include "BookWindowsFixture.h"

#include "TestSupport.h"
#include "core/items/ItemNames.h"
#include "core/pictures/PictureLoader.h"
#include "core/storage/AppState.h"
#include "ui/books/frmEditor.h"
#include "ui/books/frmObrazek.h"
#include "ui/shell/BaseOpener.h"
#include "ui/shell/ScriptedDialogService.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using Answer = DialogService::Answer;
using Kind = ScriptedDialogService::Kind;

namespace {

// Saves a single-colour BMP and creates its folder first; the colour later tells which picture a
// file holds.
void writePicture(const QString &path, QColor colour, QSize size = {40, 30})
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QVERIFY(picture.save(path, "BMP"));
}

// Colour of the top-left pixel, which is enough to tell the one-colour test pictures apart.
QColor colourOf(const QString &path)
{
    return QImage(path).pixelColor(0, 0);
}

} // namespace

// The cover panel, the picture viewer and the note editor, headless.
class TestCovers final : public QObject {
    Q_OBJECT

    std::unique_ptr<BookRun> m_run;
    BookRun &run() { return *m_run; }
    // The cover folder the tests write into: BookImages under the base folder, whose path already
    // ends in a slash.
    QString covers() { return run().base().folder + QStringLiteral("BookImages/"); }
    // A path in the fixture's folder, outside the base folder.
    QString outside(const QString &name) { return run().fx.path(name); }
    QPushButton *button(const char *name) { return run().book()->findChild<QPushButton *>(QLatin1String(name)); }

    // Two books; the first one shown, with the given cover name.
    BookRecord &showWithCover(const QString &cover)
    {
        const int first = run().add(QStringLiteral("Alfa"), QStringLiteral("A"));
        run().add(QStringLiteral("Beta"), QStringLiteral("B"));
        // The cover name is set before open, so the first ShowBook already sees it.
        SetFixed(run().base().books[first].coverImage, cover);
        QDir().mkpath(run().base().folder);
        run().open();
        run().pickRecord(first);
        // A reference into base.books, so later checks read what the window wrote into the record.
        return run().base().books[first];
    }

private Q_SLOTS:
    // A fresh run for each slot, so no window state or queued answer carries over.
    void init() { m_run = std::make_unique<BookRun>(); }
    void cleanup()
    {
        // Every scripted answer was asked for.
        QCOMPARE(run().dialogs().pendingAnswers(), qsizetype(0));
        m_run.reset();
    }

    void coverStep_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");    // written into the base folder first
        QTest::addColumn<bool>("picture");    // the file holds a picture
        QTest::addColumn<bool>("shown");      // EditingEnabled afterwards
        QTest::addColumn<bool>("missingMark");
        QTest::addColumn<bool>("buttons");    // "Z&obrazit" and "&Smazat"
        // No name means nothing is missing. A present picture enables view and delete. A missing
        // file or a name that reaches outside the cover folder shows the missing mark. A file that
        // is no picture turns editing off but still offers the buttons.
        QTest::newRow("none") << QString() << QString() << true << true << false << false;
        QTest::newRow("present") << "obal.bmp" << "BookImages/obal.bmp" << true << true << false << true;
        QTest::newRow("missing") << "obal.bmp" << QString() << true << true << true << false;
        QTest::newRow("outside the folder") << "../obal.bmp" << "obal.bmp" << true << true << true << false;
        QTest::newRow("no picture") << "obal.jpg" << "BookImages/obal.jpg" << false << false << false << true;
    }

    void coverStep()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QFETCH(bool, picture);
        QFETCH(bool, shown);
        QFETCH(bool, missingMark);
        QFETCH(bool, buttons);
        // With an empty file column nothing is written before the book is shown.
        if (!file.isEmpty()) {
            const QString path = run().base().folder + file;
            QDir().mkpath(QFileInfo(path).path());
            if (picture)
                writePicture(path, Qt::red);
            else
                TestSupport::writeAll(path, "no picture at all");
        }
        showWithCover(name);
        QCOMPARE(run().state().EditingEnabled, shown);
        QCOMPARE(!run().book()->coverMissingLabel()->isHidden(), missingMark);
        QCOMPARE(button("cmdDetail")->isEnabled(), buttons);
        QCOMPARE(button("cmdSmazat")->isEnabled(), buttons);
        // A picture is loaded only when editing stays on and the buttons are offered, which is the
        // present case.
        QCOMPARE(!run().book()->coverPicture().isNull(), shown && buttons);
        // Showing a book must not mark the base changed.
        QVERIFY(!run().state().BaseModified);
    }

    void changeCover_data()
    {
        QTest::addColumn<QString>("current");  // the book's cover before
        QTest::addColumn<QString>("picked");   // a file outside the base, or one in the cover folder
        QTest::addColumn<int>("answer");       // to "Přejete si smazat starý obrázek?"; -1: not asked
        QTest::addColumn<bool>("oldKept");

        QTest::newRow("first cover") << QString() << "nove/obal.bmp" << -1 << true;
        QTest::newRow("another cover, keep the old") << "stary.bmp" << "nove/obal.bmp" << int(Answer::No) << true;
        QTest::newRow("another cover, delete the old") << "stary.bmp" << "nove/obal.bmp" << int(Answer::Yes)
                                                       << false;
        QTest::newRow("same name replaced") << "obal.bmp" << "nove/obal.bmp" << -1 << true;
        QTest::newRow("already in the folder") << "stary.bmp" << "BookImages/obal.bmp" << int(Answer::No) << true;
        QTest::newRow("old name outside the folder") << "../stary.bmp" << "nove/obal.bmp" << int(Answer::Yes)
                                                     << true;
    }

    // The window copies the picked picture into the cover folder under the picked file's name,
    // replacing any file of that name, and sets the record's cover to that name.
    void changeCover()
    {
        QFETCH(QString, current);
        QFETCH(QString, picked);
        QFETCH(int, answer);
        QFETCH(bool, oldKept);
        const QString base = run().base().folder;
        // The other book's cover and the current one lie in the cover folder;
        // "../stary.bmp" names a file beside the base folder.
        writePicture(covers() + QStringLiteral("obal.bmp"), Qt::red);
        writePicture(covers() + QStringLiteral("stary.bmp"), Qt::green);
        writePicture(run().fx.path(QStringLiteral("stary.bmp")), Qt::green);
        // A picked path under BookImages/ is the red file already in the cover folder; any other
        // picked path is a new blue picture outside the base.
        const bool inFolder = picked.startsWith(QLatin1String("BookImages/"));
        const QString pickedPath = inFolder ? base + picked : run().fx.path(picked);
        if (!inFolder)
            writePicture(pickedPath, Qt::blue);
        BookRecord &book = showWithCover(current);
        // The second book uses the same name, obal.bmp, so replacing that file changes its cover
        // too.
        SetFixed(run().base().books[1].coverImage, u"obal.bmp");

        // Answers are queued in the order the window asks: the file first, then the question about
        // the old picture when that question is expected.
        run().dialogs().answerFile(pickedPath);
        if (answer >= 0)
            run().dialogs().answerMessage(Answer(answer));
        run().book()->cmdZmenitObrazek();

        const QList<ScriptedDialogService::Shown> shown = run().dialogs().shown();
        QCOMPARE(shown[0].kind, Kind::OpenFile);
        QCOMPARE(shown[0].title, QStringLiteral("Vybrat obrázek"));
        QCOMPARE(shown[0].filter, PictureLoader::dialogFilter());
        // The old-picture question is asked only when the book already had a cover of another
        // name, even one outside the cover folder.
        QCOMPARE(shown.size(), answer >= 0 ? 2 : 1);
        if (answer >= 0) {
            QCOMPARE(shown[1].text, QStringLiteral("Přejete si smazat starý obrázek?"));
            QCOMPARE(shown[1].title, QStringLiteral("Dotaz"));
        }
        QCOMPARE(CleanFixed(book.coverImage), QStringLiteral("obal.bmp"));
        // The file of that name now holds the picked picture, for both books.
        QCOMPARE(colourOf(covers() + QStringLiteral("obal.bmp")), inFolder ? QColor(Qt::red) : QColor(Qt::blue));
        // Only a stary.bmp inside the cover folder is removed on Yes; the one beside the base
        // folder stays in every row.
        if (current == QLatin1String("stary.bmp"))
            QCOMPARE(QFile::exists(covers() + QStringLiteral("stary.bmp")), oldKept);
        QVERIFY(QFile::exists(run().fx.path(QStringLiteral("stary.bmp"))));
        QVERIFY(button("cmdDetail")->isEnabled());
        QVERIFY(!run().book()->coverPicture().isNull());
        // A change of the record like any other: the next save writes it.
        QVERIFY(run().state().BaseModified);
    }

    void coverBoxBack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("black");
        QTest::addColumn<bool>("word"); // "bez obálky"
        QTest::newRow("no cover") << QString() << false << true;
        QTest::newRow("missing file") << "chybi.bmp" << true << false;
    }

    // Reads a pixel just inside the box. A named but missing cover shows a black box, while no
    // cover shows the panel's own background and the word label.
    void coverBoxBack()
    {
        QFETCH(QString, name);
        QFETCH(bool, black);
        QFETCH(bool, word);
        showWithCover(name);
        QLabel *back = run().book()->coverBack();
        QFrame *panel = run().book()->panel(Item::CoverImage);
        // What the user sees just inside the box's corner.
        const QImage seen = panel->grab().toImage();
        const QPoint corner = back->geometry().topLeft() + QPoint(3, 3);
        QCOMPARE(seen.pixelColor(corner) == QColor(Qt::black), black);
        if (!black)
            QCOMPARE(seen.pixelColor(corner), panel->palette().color(QPalette::Window));
        QCOMPARE(run().book()->noCoverLabel()->isVisibleTo(panel), word);
        QCOMPARE(run().book()->noCoverLabel()->text(), QStringLiteral("bez obálky"));
        // Another book with a cover takes the word away.
        if (word) {
            writePicture(covers() + QStringLiteral("obal.bmp"), Qt::red);
            SetFixed(run().base().books[1].coverImage, u"obal.bmp");
            run().pickRecord(1);
            QVERIFY(!run().book()->noCoverLabel()->isVisibleTo(panel));
        }
    }

    // The filter has four parts separated by |. The first two are a name and patterns that must
    // cover each format QImageReader reads plus the listed extras; the last two are the older
    // fixed entry.
    void pictureFilterListsEveryReadableFormat()
    {
        const QString filter = PictureLoader::dialogFilter();
        const QStringList parts = filter.split(u'|');
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts[0], QStringLiteral("Obrázky"));
        // The older program's entry is kept as it was.
        QCOMPARE(parts[2], QStringLiteral("Všechny obrázky"));
        QCOMPARE(parts[3], QStringLiteral("*.jpg;*.bmp;*.gif;*.wmf;*.emf;*.dib;*.ico;*.cur"));
        const QStringList patterns = parts[1].split(u';');
        for (const QByteArray &format : QImageReader::supportedImageFormats())
            QVERIFY2(patterns.contains(QStringLiteral("*.") + QString::fromLatin1(format)), format.constData());
        for (const char *pattern : {"*.png", "*.wmf", "*.emf", "*.dib", "*.jpg", "*.bmp"})
            QVERIFY2(patterns.contains(QLatin1String(pattern)), pattern);
    }

    // A picked file that does not load as a picture is refused with a message, and nothing is
    // copied. The record, both files and the shown green picture stay, and BaseModified stays
    // false.
    void fileThatIsNoPictureIsRefused()
    {
        writePicture(covers() + QStringLiteral("stary.bmp"), Qt::green);
        const QString picked = outside(QStringLiteral("nove/obal.png"));
        QVERIFY(QDir().mkpath(QFileInfo(picked).path()));
        TestSupport::writeAll(picked, "no picture at all");
        BookRecord &book = showWithCover(QStringLiteral("stary.bmp"));
        run().dialogs().answerFile(picked);
        run().dialogs().answerMessage(Answer::Ok);
        QTest::mouseClick(button("cmdZmenitObrazek"), Qt::LeftButton);

        QCOMPARE(run().dialogs().last().text, QStringLiteral("Soubor není obrázek, který program umí zobrazit."));
        QCOMPARE(CleanFixed(book.coverImage), QStringLiteral("stary.bmp"));
        QVERIFY(!QFile::exists(covers() + QStringLiteral("obal.png")));
        QVERIFY(QFile::exists(covers() + QStringLiteral("stary.bmp")));
        QCOMPARE(run().book()->coverPicture().pixelColor(0, 0), QColor(Qt::green));
        QVERIFY(!run().state().BaseModified);
    }

    // The viewer scales a picture twice as wide as the free screen area to fit inside it and keeps
    // the 2:1 shape within two pixels. Esc hides it, and opening another base hides it as well.
    void viewerFitsTheScreenAndCloses()
    {
        QScreen *screen = QGuiApplication::primaryScreen();
        const QRect area = screen->availableGeometry();
        writePicture(covers() + QStringLiteral("obal.bmp"), Qt::red, {area.width() * 2, area.height()});
        showWithCover(QStringLiteral("obal.bmp"));
        QTest::mouseClick(button("cmdDetail"), Qt::LeftButton);
        frmObrazek *viewer = run().book()->pictureViewer();
        QVERIFY(viewer->isVisible());
        QVERIFY(area.contains(viewer->geometry()));
        // Scaled down with its shape kept.
        const QSize box = viewer->pictureBox()->size();
        QVERIFY(box.width() <= area.width());
        QVERIFY(qAbs(box.width() - 2 * box.height()) <= 2);
        QVERIFY(viewer->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QTest::keyClick(viewer, Qt::Key_Escape);
        QTRY_VERIFY(!viewer->isVisible());

        // Open again; another base opening closes it.
        QTest::mouseClick(button("cmdDetail"), Qt::LeftButton);
        QVERIFY(viewer->isVisible());
        const QString folder = run().fx.path(QStringLiteral("other"));
        TestBases::write(folder, {{QStringLiteral("Babička"), QStringLiteral("Božena Němcová")}});
        run().base().folder = folder;
        QCOMPARE(run().fx.shell->opener().OpenBase(), BaseOpener::Outcome::Opened);
        QVERIFY(!viewer->isVisible());
    }

    void failedCopyKeepsTheRecord()
    {
        BookRecord &book = showWithCover(QStringLiteral("stary.bmp"));
        // A file where the cover folder should be: nothing can be copied in.
        TestSupport::writeAll(run().base().folder + QStringLiteral("BookImages"), "x");
        writePicture(run().fx.path(QStringLiteral("obal.bmp")), Qt::blue);
        run().dialogs().answerFile(run().fx.path(QStringLiteral("obal.bmp")));
        run().dialogs().answerMessage(Answer::Yes); // the old one would go, once the new one is in
        run().dialogs().answerMessage(Answer::Ok);
        run().book()->cmdZmenitObrazek();
        const ScriptedDialogService::Shown &error = run().dialogs().last();
        QVERIFY(error.text.startsWith(QStringLiteral("Soubor nelze zkopírovat. Prosím zkuste změnit jeho jméno")));
        QCOMPARE(error.title, QStringLiteral("Chyba"));
        QCOMPARE(error.icon, DialogService::Icon::Error);
        // The record keeps its old name and the base stays unchanged, even though Yes was given
        // for removing the old picture.
        QCOMPARE(CleanFixed(book.coverImage), QStringLiteral("stary.bmp"));
        QVERIFY(!run().state().BaseModified);
    }

    // Without editing enabled, cmdZmenitObrazek shows no dialog at all.
    void changeNeedsAShownBook()
    {
        showWithCover(QString());
        run().state().EditingEnabled = false;
        run().book()->cmdZmenitObrazek();
        QVERIFY(run().dialogs().shown().isEmpty());
        // Cancelling the file dialog changes nothing either.
        run().book()->ShowBook();
        run().dialogs().answerFile(QString());
        run().book()->cmdZmenitObrazek();
        // Only the file dialog is shown; an empty answer ends the command.
        QCOMPARE(run().dialogs().shown().size(), 1);
    }

    void removeCover_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("answer"); // -1: the button is not offered
        QTest::addColumn<bool>("fileKept");
        QTest::newRow("yes") << "obal.bmp" << int(Answer::Yes) << false;
        QTest::newRow("no") << "obal.bmp" << int(Answer::No) << true;
        // A name outside the folder counts as missing: nothing to remove.
        QTest::newRow("outside the folder") << "../main.svd" << -1 << true;
    }

    void removeCover()
    {
        QFETCH(QString, name);
        QFETCH(int, answer);
        QFETCH(bool, fileKept);
        writePicture(covers() + QStringLiteral("obal.bmp"), Qt::red);
        TestSupport::writeAll(run().base().folder + QStringLiteral("main.svd"), "hlavička");
        BookRecord &book = showWithCover(name);
        // Delete is offered only for a cover that is present in the cover folder.
        QCOMPARE(button("cmdSmazat")->isEnabled(), answer >= 0);
        if (answer >= 0)
            run().dialogs().answerMessage(Answer(answer));
        run().book()->cmdSmazat();
        // The file whose presence is checked: the cover itself, or the main.svd that ../main.svd
        // reaches from the cover folder.
        const QString file = name == QLatin1String("obal.bmp") ? covers() + name : run().base().folder + QStringLiteral("main.svd");
        QCOMPARE(QFile::exists(file), fileKept);
        if (answer < 0) {
            QVERIFY(run().dialogs().shown().isEmpty());
            QCOMPARE(CleanFixed(book.coverImage), name);
            QVERIFY(!run().state().BaseModified);
            return;
        }
        const ScriptedDialogService::Shown &asked = run().dialogs().last();
        QVERIFY(asked.text.startsWith(QStringLiteral("Přejete si smazat starý obrázek z disku?")));
        QCOMPARE(asked.buttons, DialogService::Buttons::YesNo);
        // After either Yes or No the name is cleared, the picture is dropped and the base is
        // marked changed; only the file on disk depends on the answer.
        QCOMPARE(CleanFixed(book.coverImage), QString());
        QVERIFY(run().book()->coverPicture().isNull());
        QVERIFY(!button("cmdSmazat")->isEnabled());
        QVERIFY(run().state().BaseModified);
    }

    void viewerShowsAndSaves_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        // .bmp is appended unless the name already ends in .bmp in any letter case, so obal.png
        // becomes obal.png.bmp.
        QTest::newRow("name without extension") << "obal" << "obal.bmp";
        QTest::newRow("upper-case extension") << "OBAL.BMP" << "OBAL.BMP";
        QTest::newRow("other extension") << "obal.png" << "obal.png.bmp";
    }

    // cmdDetail opens the viewer titled with the book's title and shows the picture at its own
    // size.
    void viewerShowsAndSaves()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        writePicture(covers() + QStringLiteral("obal.bmp"), Qt::red, {120, 80});
        showWithCover(QStringLiteral("obal.bmp"));
        run().book()->cmdDetail();
        frmObrazek *viewer = run().book()->pictureViewer();
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewer->windowTitle(), QStringLiteral("Alfa"));
        QCOMPARE(viewer->pictureBox()->size(), QSize(120, 80));
        // The window is the picture's 80 pixels plus 360 units turned into pixels.
        QCOMPARE(viewer->height(), ScreenMetrics::toPixels(360) + 80);

        run().dialogs().answerFile(run().fx.path(typed));
        viewer->cmdSave();
        QCOMPARE(run().dialogs().last().title, QStringLiteral("Uložit obrázek jako..."));
        QCOMPARE(run().dialogs().last().filter, QStringLiteral("BMP obrázek |*.bmp"));
        const QImage saved(run().fx.path(written), "BMP");
        QCOMPARE(saved.size(), QSize(120, 80));
    }

    // A cover whose file is missing opens no viewer.
    void viewerNeedsAShownCover()
    {
        showWithCover(QStringLiteral("chybi.bmp"));
        run().book()->cmdDetail();
        QVERIFY(!run().book()->pictureViewer()->isVisible());
    }

    // The editor works on its own copy of the note. Esc closes it and leaves the record untouched;
    // OK writes the text back with CR LF line ends and marks the base changed.
    void noteEditorHandsBackOnlyOnOk()
    {
        BookRecord &book = showWithCover(QString());
        SetFixed(book.note, u"původní");
        run().book()->ShowBook();
        run().book()->EditNote();
        frmEditor *editor = run().book()->noteEditor();
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->text(), QStringLiteral("původní"));
        editor->textBox()->setPlainText(QStringLiteral("nová\npoznámka"));
        // Esc in the text box is "&Storno".
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor));
        QTest::keyClick(editor->textBox(), Qt::Key_Escape);
        QVERIFY(!editor->isVisible());
        QCOMPARE(CleanFixed(book.note), QStringLiteral("původní"));
        QVERIFY(!run().state().BaseModified);

        run().book()->EditNote();
        editor->textBox()->setPlainText(QStringLiteral("nová\npoznámka"));
        editor->cmdOk();
        QCOMPARE(CleanFixed(book.note), QStringLiteral("nová\r\npoznámka"));
        QVERIFY(run().state().BaseModified);
    }

    // The bar shows how much of the 1024-character limit is used: 512 characters give 50 %.
    void noteEditorBarAndLimit()
    {
        showWithCover(QString());
        run().book()->EditNote();
        frmEditor *editor = run().book()->noteEditor();
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        QTest::keyClicks(editor->textBox(), QString(512, u'a'));
        QCOMPARE(editor->bar()->value(), 50);
        // The bar says what it measures, and the whole text shows.
        QVERIFY(editor->bar()->isTextVisible());
        QCOMPARE(editor->bar()->text(), QStringLiteral("Využito 50 % místa"));
        QVERIFY(editor->bar()->fontMetrics().horizontalAdvance(editor->bar()->text()) < editor->bar()->width());
        // 1020 a's plus bcdefgh make 1027 characters, which are cut to 1024, leaving bcde after
        // the a's and the bar at 100.
        editor->textBox()->setPlainText(QString(1020, u'a'));
        editor->textBox()->moveCursor(QTextCursor::End);
        editor->textBox()->insertPlainText(QStringLiteral("bcdefgh"));
        QCOMPARE(editor->noteLength(), 1024);
        QVERIFY(editor->text().endsWith(QStringLiteral("abcde")));
        QCOMPARE(editor->bar()->value(), 100);
        // newText empties the text and sets the bar back to 0.
        editor->newText();
        QCOMPARE(editor->text(), QString());
        QCOMPARE(editor->bar()->value(), 0);
    }

    void noteEditorFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("loaded");
        // A file at the 1024-byte limit loads with a line end added; one byte more is refused with
        // a message, and the earlier text is kept.
        QTest::newRow("1024 bytes") << QByteArray(1024, 'x') << true;
        QTest::newRow("1025 bytes") << QByteArray(1025, 'x') << false;
    }

    void noteEditorFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, loaded);
        showWithCover(QString());
        run().book()->EditNote();
        frmEditor *editor = run().book()->noteEditor();
        editor->textBox()->setPlainText(QStringLiteral("dosavadní"));
        const QString path = run().fx.path(QStringLiteral("popis.txt"));
        TestSupport::writeAll(path, bytes);
        run().dialogs().answerFile(path);
        if (!loaded)
            run().dialogs().answerMessage(Answer::Ok);
        editor->openFile();
        QCOMPARE(run().dialogs().shown().first().title, QStringLiteral("Otevřít soubor"));
        if (loaded) {
            // The CR LF that load adds shows as a single newline inside the editor.
            QCOMPARE(editor->text(), QString::fromLatin1(bytes) + u'\n');
            QCOMPARE(editor->bar()->value(), 100);
        } else {
            const ScriptedDialogService::Shown &refused = run().dialogs().last();
            QCOMPARE(refused.text, QStringLiteral("Tento soubor je větší než 1 Kb, což je maximálí délka popisky..."));
            QCOMPARE(refused.title, QStringLiteral("Chyba"));
            QCOMPARE(refused.icon, DialogService::Icon::None);
            QCOMPARE(editor->text(), QStringLiteral("dosavadní"));
        }
    }

    // saveFile writes the same bytes NoteFile::save gives for this text, CR LF ends included; a
    // path in a missing folder leads to an error message instead.
    void noteEditorSaves()
    {
        showWithCover(QString());
        run().book()->EditNote();
        frmEditor *editor = run().book()->noteEditor();
        editor->textBox()->setPlainText(QStringLiteral("řádek\ndruhý"));
        const QString path = run().fx.path(QStringLiteral("uloženo.txt"));
        run().dialogs().answerFile(path);
        editor->saveFile();
        QCOMPARE(run().dialogs().last().title, QStringLiteral("Uložit jako..."));
        QCOMPARE(TestSupport::readAll(path), QByteArray("\xf8\xe1" "dek\r\ndruh\xfd\r\n"));

        run().dialogs().answerFile(run().fx.path(QStringLiteral("chybí/soubor.txt")));
        run().dialogs().answerMessage(Answer::Ok);
        editor->saveFile();
        QCOMPARE(run().dialogs().last().text, QStringLiteral("Soubor nelze uložit..."));
        QCOMPARE(run().dialogs().last().icon, DialogService::Icon::Error);
    }
};

// QTEST_MAIN rather than the GUI-less form, because the widgets need a QApplication.
QTEST_MAIN(TestCovers)
#include "test_covers.moc"
