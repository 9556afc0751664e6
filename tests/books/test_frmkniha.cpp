/*
 * Qt Test cases for the frmKniha book window, each driven through a fresh BookRun that holds the
 * base, the app state, the scripted dialogs and the windows. A typical case adds records, opens
 * the window, picks a record, changes a control found by its object name, and then compares the
 * record's fixed field through CleanFixed and the BaseModified flag. Layout cases convert twip
 * figures to pixels with px before comparing them with widget geometry. Dialog answers are queued
 * before the action that asks for them, and shown() reports every dialog that appeared, in order.
 */
#include "BookWindowsFixture.h"

#include "core/books/BookWindowLayout.h"
#include "core/items/ItemConversion.h"
#include "core/items/ItemNames.h"
#include "core/storage/AppState.h"
#include "ui/shell/ScriptedDialogService.h"
#include "ui/writers/frmAutor.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>

using Answer = DialogService::Answer;

namespace {

// Goes through ScreenMetrics, so the expected positions follow the same twip-to-pixel scale that
// the window itself uses.
int px(int twips)
{
    return ScreenMetrics::toPixels(twips);
}

// Collects the item texts in index order from 0 to count-1. An empty box gives an empty list.
QStringList entries(const QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list.append(box->itemText(i));
    return list;
}

} // namespace

// The book window: layout from the visible items, showing a book, storing
// every edit, the drop-down lists, "ukaž" and "test", headless.
class TestFrmKniha final : public QObject {
    Q_OBJECT

    std::unique_ptr<BookRun> m_run;
    // Dereferences m_run without a check. It is valid only between init and cleanup, or after a
    // test replaces it.
    BookRun &run() { return *m_run; }
    // Finds a child of the book window by object name and returns null if no child of that type
    // has the name. The tests dereference the result directly, so a renamed control fails as a
    // crash, not as a comparison.
    QLineEdit *line(const char *name) { return run().book()->findChild<QLineEdit *>(QLatin1String(name)); }
    QComboBox *combo(const char *name) { return run().book()->findChild<QComboBox *>(QLatin1String(name)); }

    // One book with every kind of field set, shown.
    BookRecord &showSample()
    {
        const int record = run().add(QStringLiteral("Krakatit"), QStringLiteral("Karel Čapek"));
        BookRecord &book = run().base().books[record];
        SetFixed(book.publisher, u"Aventinum");
        // The part field holds part and total side by side, so "3 5 " is shown as part 3 of 5.
        SetFixed(book.part, u"3 5 ");
        book.rating = 4;
        book.pages = 250;
        // The note is stored with CRLF breaks. The note box shows them as single newlines.
        SetFixed(book.note, u"první řádek\r\ndruhý řádek");
        book.copies = QByteArrayLiteral("2 ks");
        run().open();
        run().pickRecord(record);
        return run().base().books[record];
    }

private Q_SLOTS:
    // Runs before every test function and every data row, so no record, dialog answer or state
    // carries over from one to the next.
    void init() { m_run = std::make_unique<BookRun>(); }
    void cleanup()
    {
        // Every scripted answer was asked for.
        QCOMPARE(run().dialogs().pendingAnswers(), qsizetype(0));
        m_run.reset();
    }

    void showingSetsNoModifiedMark()
    {
        showSample();
        QVERIFY(run().state().EditingEnabled);
        QVERIFY(!run().state().BaseModified);
        QCOMPARE(line("txtJmenoKnihy")->text(), QStringLiteral("Krakatit"));
        QCOMPARE(combo("cmbSeznamAutoru")->currentText(), QStringLiteral("Karel Čapek"));
        QCOMPARE(combo("txtVydavatelstvi")->currentText(), QStringLiteral("Aventinum"));
        // Ratings are shown with a leading space, which matches built-in entries such as " 1".
        QCOMPARE(combo("cmbHodnoceni")->currentText(), QStringLiteral(" 4"));
        QCOMPARE(line("txtCisloDilu")->text(), QStringLiteral("3"));
        QCOMPARE(line("txtCisloDiluCelkem")->text(), QStringLiteral("5"));
        QCOMPARE(line("txtPocetStran")->text(), QStringLiteral("250"));
        // The year was never set in showSample, so the box stays empty.
        QCOMPARE(line("txtRok")->text(), QString());
        QCOMPARE(line("txtPocetVytisku")->text(), QStringLiteral("2 ks"));
        QCOMPARE(run().book()->noteBox()->toPlainText(), QStringLiteral("první řádek\ndruhý řádek"));
    }

    // Each row names a control, its item number, the typed text and what the record keeps. Year
    // and accession are cut to their field size: "19845" becomes "1984" and "1234567" becomes
    // "123456".
    void everyEditIsStored_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // CleanFixed of the field
        QTest::newRow("publisher") << "txtVydavatelstvi" << int(Item::Publisher) << "Odeon" << "Odeon";
        QTest::newRow("translator") << "txtPrekladatel" << int(Item::Translator) << "Jan Zábrana" << "Jan Zábrana";
        QTest::newRow("genre") << "cmbZanr" << int(Item::Genre) << "Román" << "Román";
        QTest::newRow("year cut to 4") << "txtRok" << int(Item::Year) << "19845" << "1984";
        QTest::newRow("binding") << "txtDruhVazby" << int(Item::Binding) << "vázaná" << "vázaná";
        QTest::newRow("accession") << "txtEdicniCislo" << int(Item::AccessionNumber) << "1234567" << "123456";
        QTest::newRow("copies") << "txtPocetVytisku" << int(Item::Copies) << "tři" << "tři";
    }

    void everyEditIsStored()
    {
        QFETCH(QString, control);
        QFETCH(int, item);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        BookRecord &book = showSample();
        QWidget *widget = run().book()->findChild<QWidget *>(control);
        QVERIFY(widget);
        // A line edit gets setText and anything else is taken as an editable combo. In both cases
        // the change must reach the record at once, without focus leaving the control.
        if (auto *box = qobject_cast<QLineEdit *>(widget))
            box->setText(typed);
        else
            qobject_cast<QComboBox *>(widget)->setEditText(typed);
        // textItemBytes fetches the raw bytes of the field that belongs to the item number.
        QCOMPARE(CleanFixed(textItemBytes(book, item)), stored);
        QVERIFY(run().state().BaseModified);
    }

    void choosingFromAListStores()
    {
        BookRecord &book = showSample();
        QComboBox *genre = combo("cmbZanr");
        // Choosing a built-in entry by index stores it just like typing does. findText would give
        // -1 if the genre list lacked the entry.
        genre->setCurrentIndex(genre->findText(QStringLiteral("Detektivka")));
        QCOMPARE(CleanFixed(book.genre), QStringLiteral("Detektivka"));
    }

    void titleEditRenamesItsRowOnly()
    {
        run().add(QStringLiteral("Alfa"));
        BookRecord &book = run().base().books[run().add(QStringLiteral("Beta"))];
        run().add(QStringLiteral("Gama"));
        run().open();
        // Picks the second row, Beta, whose record the reference above points to.
        run().pickRow(1);
        line("txtJmenoKnihy")->setText(QStringLiteral("Žluťoučký kůň"));
        QCOMPARE(CleanFixed(book.title), QStringLiteral("Žluťoučký kůň"));
        // The row shows the new title and stays where it was.
        QCOMPARE(run().rowTexts(),
                 (QStringList{QStringLiteral("Alfa"), QStringLiteral("Žluťoučký kůň"), QStringLiteral("Gama")}));
    }

    void rating()
    {
        BookRecord &book = showSample();
        // A rating of 0 matches no entry, so the combo shows index -1. Showing it does not mark
        // the base modified.
        book.rating = 0;
        run().book()->ShowBook();
        QCOMPARE(combo("cmbHodnoceni")->currentIndex(), -1);
        QVERIFY(!run().state().BaseModified);
        // The stored rating is index + 1, so index 6 stores 7.
        combo("cmbHodnoceni")->setCurrentIndex(6);
        QCOMPARE(book.rating, qint16(7));
        QVERIFY(run().state().BaseModified);
        // A rating no entry fits stops the showing: nothing can be edited.
        book.rating = 12;
        run().book()->ShowBook();
        QVERIFY(!run().state().EditingEnabled);
        line("txtIsbn")->setText(QStringLiteral("80-1"));
        // Editing is disabled, so the ISBN change never reaches the record.
        QCOMPARE(CleanFixed(book.isbn), QString());
    }

    void partNumbers()
    {
        run().open();
        // A newly added book starts as part 1 of 1.
        run().list()->cmdPridat();
        BookRecord &book = run().base().books[0];
        QCOMPARE(line("txtCisloDilu")->text(), QStringLiteral("1"));
        QCOMPARE(line("txtCisloDiluCelkem")->text(), QStringLiteral("1"));
        line("txtCisloDiluCelkem")->setText(QStringLiteral("12"));
        // The first two bytes hold the part and the next two hold the total, space padded. Setting
        // the total to 12 gives "1 12".
        QCOMPARE(QByteArray(book.part.bytes.data(), 4), QByteArray("1 12"));
        line("txtCisloDilu")->setText(QStringLiteral("3"));
        QCOMPARE(QByteArray(book.part.bytes.data(), 4), QByteArray("3 12"));
        line("txtCisloDilu")->setText(QStringLiteral("123"));
        // Only two characters fit, so "123" keeps "12". A non-numeric text such as "díl" stores 0.
        QCOMPARE(QByteArray(book.part.bytes.data(), 4), QByteArray("1212"));
        line("txtCisloDilu")->setText(QStringLiteral("díl"));
        QCOMPARE(QByteArray(book.part.bytes.data(), 4), QByteArray("0 12"));
    }

    void pages()
    {
        BookRecord &book = showSample();
        // 99999 is clamped to 32767, the qint16 maximum, and a non-numeric text stores 0.
        line("txtPocetStran")->setText(QStringLiteral("99999"));
        QCOMPARE(book.pages, qint16(32767));
        line("txtPocetStran")->setText(QStringLiteral("asi"));
        QCOMPARE(book.pages, qint16(0));
    }

    void noteKeepsWindowsLineBreaks()
    {
        BookRecord &book = showSample();
        // Each newline from the box is written to the record as CRLF.
        run().book()->noteBox()->setPlainText(QStringLiteral("a\nb"));
        QCOMPARE(CleanFixed(book.note), QStringLiteral("a\r\nb"));
    }

    void rebuildShowsTheHighlightedBookAgain()
    {
        BookRecord &book = showSample();
        run().state().BaseModified = false;
        // ApplyVisibleItems rebuilds the window and shows the highlighted book again, without
        // setting BaseModified.
        run().book()->ApplyVisibleItems();
        QVERIFY(run().state().EditingEnabled);
        QVERIFY(!run().state().BaseModified);
        QCOMPARE(line("txtJmenoKnihy")->text(), QStringLiteral("Krakatit"));
        QCOMPARE(combo("txtVydavatelstvi")->currentText(), QStringLiteral("Aventinum"));
        combo("txtVydavatelstvi")->setEditText(QStringLiteral("Jiné"));
        QCOMPARE(CleanFixed(book.publisher), QStringLiteral("Jiné"));

        // With no row highlighted the rebuilt window shows no book and
        // stores nothing.
        run().state().BaseModified = false;
        // With the selection cleared, shownRecord reports -1, meaning no book is shown.
        run().list()->list()->clearSelection();
        QCOMPARE(run().book()->shownRecord(), -1);
        run().book()->ApplyVisibleItems();
        QVERIFY(!run().state().EditingEnabled);
        QCOMPARE(line("txtJmenoKnihy")->text(), QString());
        line("txtJmenoKnihy")->setText(QStringLiteral("Jiný"));
        // With no book shown, edits go nowhere and the record keeps its old title.
        QCOMPARE(CleanFixed(book.title), QStringLiteral("Krakatit"));
        QVERIFY(!run().state().BaseModified);
    }

    void boxesKeepWithinTheirField_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("paste"); // else typed
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");  // in the box
        QTest::addColumn<QString>("field"); // in the record
        // Typed texts stay in ASCII, which is what the key simulation knows.
        const QString typedTitle = QStringLiteral("Zlutoucky kun ") + QString(60, u'x');
        const QString pastedTitle = QStringLiteral("Žluťoučký kůň ") + QString(60, u'x');
        // A text stays whole in its box (kept beside the record), its field
        // keeps what the older program reads; a code takes only its field.
        QTest::newRow("title typed") << "txtJmenoKnihy" << int(Item::Title) << false << typedTitle
                                     << typedTitle << typedTitle.left(50);
        QTest::newRow("title pasted") << "txtJmenoKnihy" << int(Item::Title) << true << pastedTitle
                                      << pastedTitle << pastedTitle.left(50);
        // A code box is limited while typing, so only the first four characters, "abc1", get in.
        QTest::newRow("year typed") << "txtRok" << int(Item::Year) << false << "abc1999" << "abc1" << "abc1";
        QTest::newRow("accession pasted") << "txtEdicniCislo" << int(Item::AccessionNumber) << true << "1234567"
                                          << "123456" << "123456";
        // Language and binding boxes keep the whole text, and only the first 15 characters reach
        // the field.
        QTest::newRow("language typed") << "cmbJazyk" << int(Item::Language) << false << "staroanglicky a latinsky"
                                        << "staroanglicky a latinsky" << "staroanglicky a";
        QTest::newRow("binding pasted") << "txtDruhVazby" << int(Item::Binding) << true
                                        << "pevná vazba s přebalem" << "pevná vazba s přebalem" << "pevná vazba s p";
        const QString many = QString(100, u'7');
        // Copies are stored with no size limit, so all 100 characters reach the box and the
        // record.
        QTest::newRow("copies: no limit") << "txtPocetVytisku" << int(Item::Copies) << true << many << many << many;
    }

    // A box takes at most what its field keeps, while typing and pasting,
    // so the box shows what is stored.
    void boxesKeepWithinTheirField()
    {
        QFETCH(QString, control);
        QFETCH(int, item);
        QFETCH(bool, paste);
        QFETCH(QString, text);
        QFETCH(QString, kept);
        QFETCH(QString, field);
        BookRecord &book = showSample();
        QWidget *widget = run().book()->findChild<QWidget *>(control);
        QVERIFY(widget);
        auto *box = qobject_cast<QLineEdit *>(widget);
        if (!box)
            box = qobject_cast<QComboBox *>(widget)->lineEdit();
        // Cleared first, so the box starts empty whatever showSample put in it.
        box->clear();
        if (paste) {
            QGuiApplication::clipboard()->setText(text);
            // Ctrl+V pastes the clipboard, which tests the limit on pasting rather than on
            // setText.
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(box, text);
        }
        QCOMPARE(box->text(), kept);
        // ItemConversion::shown gives the text kept beside the record, which must match the box.
        QCOMPARE(ItemConversion::shown(book, item), kept);
        QCOMPARE(CleanFixed(textItemBytes(book, item)), field);
    }

    void noteBoxKeepsWithinItsField()
    {
        BookRecord &book = showSample();
        QPlainTextEdit *note = run().book()->noteBox();
        note->setPlainText(QStringLiteral("abc"));
        note->moveCursor(QTextCursor::End);
        // A line break takes two characters of the record.
        QGuiApplication::clipboard()->setText(u'\n' + QString(1100, u'y'));
        QTest::keyClick(note, Qt::Key_V, Qt::ControlModifier);
        const QString kept = QStringLiteral("abc\n") + QString(1019, u'y');
        QCOMPARE(note->toPlainText(), kept);
        QCOMPARE(CleanFixed(book.note), QStringLiteral("abc\r\n") + QString(1019, u'y'));
        // A full note takes nothing more; what stands after the cursor stays.
        note->moveCursor(QTextCursor::Start);
        // Typing at the start of a full note inserts nothing, and the text after the cursor is not
        // pushed out.
        QTest::keyClicks(note, QStringLiteral("zz"));
        QCOMPARE(note->toPlainText(), kept);
        // Room made by deleting is filled again.
        QTest::keyClick(note, Qt::Key_Delete);
        QTest::keyClicks(note, QStringLiteral("zz"));
        QCOMPARE(note->toPlainText(), QStringLiteral("zbc\n") + QString(1019, u'y'));
        // After the refill the record is exactly full again, at 1024 characters.
        QCOMPARE(CleanFixed(book.note).size(), 1024);
    }

    void rememberedListsGrowOncePerValue()
    {
        showSample();
        QComboBox *publisher = combo("txtVydavatelstvi");
        publisher->setEditText(QStringLiteral("Albatros"));
        // SaveItemMemory adds the current edit text as an entry. "ALBATROS" counts as a duplicate
        // of "Albatros", ignoring case, and an empty text adds nothing.
        run().book()->SaveItemMemory(publisher);
        publisher->setEditText(QStringLiteral("ALBATROS"));
        run().book()->SaveItemMemory(publisher);
        publisher->setEditText(QString());
        run().book()->SaveItemMemory(publisher);
        QCOMPARE(entries(publisher), QStringList{QStringLiteral("Albatros")});
        // The remembered list in state().dropLists mirrors the combo's entries and is looked up by
        // the item's slot.
        const int box = RememberedLists::indexOfItem(Item::Publisher);
        QCOMPARE(run().state().dropLists.list(box), QStringList{QStringLiteral("Albatros")});
        QCOMPARE(publisher->currentText(), QString());

        QComboBox *genre = combo("cmbZanr");
        genre->setEditText(QStringLiteral("román"));
        run().book()->SaveItemMemory(genre);
        // 71 is the size of the built-in genre list. "román" adds nothing because the list already
        // holds that genre under another case.
        QCOMPARE(genre->count(), 71);
        genre->setEditText(QStringLiteral("Cyberpunk"));
        run().book()->SaveItemMemory(genre);
        // A new genre is appended at the end, index 71, and stays as the current text.
        QCOMPARE(genre->count(), 72);
        QCOMPARE(genre->itemText(71), QStringLiteral("Cyberpunk"));
        QCOMPARE(genre->currentText(), QStringLiteral("Cyberpunk"));

        // A rebuild drops both the remembered entries and the added genre.
        run().book()->ApplyVisibleItems();
        QCOMPARE(publisher->count(), 0);
        QVERIFY(run().state().dropLists.list(box).isEmpty());
        QCOMPARE(genre->count(), 71);
    }

    void leavingABoxRemembersItsText()
    {
        showSample();
        // The window must be shown and active so that focus really moves. Leaving txtEdice for
        // txtIsbn remembers its text without any explicit SaveItemMemory call.
        run().book()->show();
        run().book()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(run().book()));
        QComboBox *edice = combo("txtEdice");
        edice->setFocus();
        QTRY_VERIFY(edice->hasFocus());
        edice->setEditText(QStringLiteral("Klub čtenářů"));
        line("txtIsbn")->setFocus();
        // QTRY waits for the focus change to be handled before it checks the entry.
        QTRY_COMPARE(edice->count(), 1);
        QCOMPARE(edice->itemText(0), QStringLiteral("Klub čtenářů"));
    }

    void dropListsShownAfterReading()
    {
        run().open();
        // The state list is set directly. ShowDropLists then copies it into the combo and leaves
        // the edit text empty.
        run().state().dropLists.list(RememberedLists::indexOfItem(Item::Collection)) =
            QStringList{QStringLiteral("Kapka"), QStringLiteral("Jiskry")};
        run().book()->ShowDropLists();
        QCOMPARE(entries(combo("txtEdice")), (QStringList{QStringLiteral("Kapka"), QStringLiteral("Jiskry")}));
        QCOMPARE(combo("txtEdice")->currentText(), QString());
    }

    void listsReadBeforeTheWindowIsMadeSurvive()
    {
        const int box = RememberedLists::indexOfItem(Item::Collection);
        // The list is set before combo() first reaches the window, and it must appear in the combo
        // and stay unchanged in the state.
        run().state().dropLists.list(box) = QStringList{QStringLiteral("Kapka")};
        QCOMPARE(entries(combo("txtEdice")), QStringList{QStringLiteral("Kapka")});
        QCOMPARE(run().state().dropLists.list(box), QStringList{QStringLiteral("Kapka")});
    }

    void builtInLists()
    {
        run().open();
        QCOMPARE(combo("cmbZanr")->count(), 71);
        // The first genre is the catch-all "other" entry, followed by 70 named genres.
        QCOMPARE(combo("cmbZanr")->itemText(0), QStringLiteral("- - Jiné / Ostatní - -"));
        // The genres are spelt right; a book that holds an old spelling shows it as it is.
        const QStringList genres = entries(combo("cmbZanr"));
        // None of the misspelled genres may appear, and each corrected spelling must be present.
        for (const char16_t *typo : {u"Eorické", u"1 světová válka", u"2 světová válka", u"Dobrodužný"})
            QVERIFY2(!genres.contains(QString::fromUtf16(typo)), qPrintable(QString::fromUtf16(typo)));
        for (const char16_t *genre : {u"Erotické", u"1. světová válka", u"2. světová válka", u"Dobrodružný"})
            QVERIFY2(genres.contains(QString::fromUtf16(genre)), qPrintable(QString::fromUtf16(genre)));
        const QStringList languages = entries(combo("cmbJazyk"));
        QCOMPARE(languages.size(), 20);
        // Czech order puts "ch" after "h", so chorvatsky directly follows holandsky.
        QCOMPARE(languages.indexOf(QStringLiteral("chorvatsky")), languages.indexOf(QStringLiteral("holandsky")) + 1);
        QCOMPARE(entries(combo("cmbHodnoceni")).first(), QStringLiteral(" 1"));
        // The rating combo takes only its listed entries and cannot be typed into.
        QVERIFY(!combo("cmbHodnoceni")->isEditable());
    }

    void layoutOnA1024x768Screen()
    {
        run().open();
        frmKniha *book = run().book();
        // By default all 26 items are visible. Items 0 to 17 fill the first column and the rest
        // start at x = PanelWidth.
        for (int item = 0; item < 26; ++item) {
            QFrame *panel = book->panel(item);
            QVERIFY(!panel->isHidden());
            // The loan strip below the items counts: one panel fewer fits the first column.
            QCOMPARE(panel->x(), item < 18 ? 0 : px(BookWindowLayout::PanelWidth));
            // Only the first panel draws a box frame.
            QCOMPARE(panel->frameShape(), item == 0 ? QFrame::Box : QFrame::NoFrame);
        }
        QCOMPARE(book->panel(18)->y(), 0);
        // The 18th panel is the last in the first column, starting 375 twips above the container's
        // 8670-twip bottom.
        QCOMPARE(book->panel(17)->y(), px(8670 - 375));
        // The window is two columns wide, 10070 twips, and its height adds the loan strip below
        // the 9285 twips.
        QCOMPARE(book->width(), px(10070));
        // The loan line's strip lies below the items, and the window's bottom on the screen.
        QCOMPARE(book->height(), px(9285 + frmKniha::LoanStripTwips));
        QVERIFY2(book->geometry().bottom() < ScreenMetrics::screenSize().height(),
                 qPrintable(QStringLiteral("bottom %1").arg(book->geometry().bottom())));
        // Everything fits, so the container takes the full size and the sideways scroll bar stays
        // hidden.
        QCOMPARE(book->container()->size(), QSize(px(10070), px(8670)));
        QVERIFY(book->scrollBar()->isHidden());

        // The tab order follows the visible order.
        QList<QWidget *> controls;
        for (int item = 0; item < 26; ++item)
            controls.append(book->itemControl(item));
        // Walks the focus chain from each item control, skipping widgets that are not item
        // controls, until the next item control appears. It stops if the chain returns to its
        // start, and that case fails the comparison.
        for (int p = 0; p + 1 < 26; ++p) {
            QWidget *next = controls[p]->nextInFocusChain();
            while (next && !controls.contains(next) && next != controls[p])
                next = next->nextInFocusChain();
            QCOMPARE(next, controls[p + 1]);
        }
    }

    // The window leaves the book list the width the user gave it, not the width it started with.
    void widthFollowsTheWidenedBookList()
    {
        // The list takes 6000 of the 15360-twip screen width, leaving 9360 twips, which is less
        // than the 10070-twip container, so the scroll bar appears.
        run().list()->setWidthTwips(6000);
        run().open();
        frmKniha *book = run().book();
        QCOMPARE(book->width(), px(15360 - 6000));
        QVERIFY(!book->scrollBar()->isHidden());
    }

    void fewItemsKeepOneColumn()
    {
        // Only items 0, 13 and 1 are visible, in that order, so panel 5 stays hidden.
        run().base().VisibleItems.reset();
        for (int item : {0, 13, 1})
            run().base().VisibleItems.append(item);
        run().open();
        frmKniha *book = run().book();
        QVERIFY(book->panel(5)->isHidden());
        // Item 13 follows the 375-twip title panel, and item 1 starts 1455 twips further down,
        // which is item 13's height.
        QCOMPARE(book->panel(13)->y(), px(375));
        QCOMPARE(book->panel(1)->y(), px(375 + 1455));
        // Three panels fit one column, so the window is 5070 twips wide. The height sums the
        // panels, two more bands of 360 and 255, and the loan strip.
        QCOMPARE(book->width(), px(5070));
        QCOMPARE(book->height(), px(375 + 1455 + 375 + 360 + 255 + frmKniha::LoanStripTwips));
        // The cover has no search area, column or export entry.
        QCOMPARE(book->itemLists().searchAreas.size(), 2);
        QCOMPARE(book->itemLists().exportItems,
                 (QStringList{QStringLiteral("Jméno knihy"), QStringLiteral("Jméno autora")}));
    }

    void narrowScreenScrollsSideways()
    {
        // Replaces the fixture with one on an 800x768 screen. The window then gets 12000 - 3000 =
        // 9000 twips.
        m_run = std::make_unique<BookRun>(QSize(800, 768));
        run().open();
        frmKniha *book = run().book();
        QCOMPARE(book->width(), px(12000 - 3000));
        QScrollBar *bar = book->scrollBar();
        QVERIFY(!bar->isHidden());
        QCOMPARE(bar->minimum(), 1);
        // The bar counts in twips, from 1 up to the 1070 twips by which the 10070-twip container
        // overflows.
        QCOMPARE(bar->maximum(), 10070 - 9000);
        QCOMPARE(bar->pageStep(), 357);
        QCOMPARE(book->container()->x(), 0);
        bar->setValue(1070);
        // Bar value 1070 shifts the container left by px(1070).
        QCOMPARE(book->container()->x(), -px(1070));
    }

    // "test" clicked beside the title: every other book of that title is
    // named by its author, the one shown never, and none is said plainly.
    void testFindsOtherBooksOfTheSameTitle_data()
    {
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        // Header of the "found" message. Lines are joined with CRLF.
        const QString found = QStringLiteral("Zadaná kniha se v seznamu již nachází!\r\n\r\n");
        // Titles match ignoring case, so Babička, BABIČKA and babička are one title. The other
        // authors are listed in record order, leaving out the book that is shown.
        QTest::newRow("first of three") << 0 << found + QStringLiteral("Autor: Jiná\r\nAutor: Poslední")
                                        << QStringLiteral("Výskyt potvrzen");
        QTest::newRow("the last added") << 3 << found + QStringLiteral("Autor: Božena Němcová\r\nAutor: Jiná")
                                        << QStringLiteral("Výskyt potvrzen");
        // Record 1, Krakatit, has no namesake, so the "not found" message appears instead.
        QTest::newRow("only one") << 1 << QStringLiteral("Kniha v seznamu není") << QStringLiteral("Výskyt nepotvrzen");
    }
    void testFindsOtherBooksOfTheSameTitle()
    {
        QFETCH(int, shown);
        QFETCH(QString, text);
        QFETCH(QString, title);
        run().add(QStringLiteral("Babička"), QStringLiteral("Božena Němcová"));
        run().add(QStringLiteral("Krakatit"), QStringLiteral("Karel Čapek"));
        run().add(QStringLiteral("BABIČKA"), QStringLiteral("Jiná"));
        run().add(QStringLiteral("babička"), QStringLiteral("Poslední"));
        run().open();
        run().pickRecord(shown);
        run().book()->show();
        // The information message asks for an answer, so Ok is queued before the click.
        run().dialogs().answerMessage(Answer::Ok);
        auto *test = run().book()->findChild<QPushButton *>(QStringLiteral("Command3"));
        QVERIFY(test && test->isVisibleTo(run().book()));
        // Command3 is the "test" button. A real mouse click checks that it is visible and wired.
        QTest::mouseClick(test, Qt::LeftButton, {}, test->rect().center());
        const QList<ScriptedDialogService::Shown> shownDialogs = run().dialogs().shown();
        QCOMPARE(shownDialogs.size(), 1);
        QCOMPARE(shownDialogs[0].text, text);
        QCOMPARE(shownDialogs[0].title, title);
        QCOMPARE(shownDialogs[0].icon, DialogService::Icon::Information);
    }

    void ukazOffersToAddAnUnknownWriter()
    {
        run().add(QStringLiteral("Krakatit"), QStringLiteral("Karel Čapek"));
        // A second book and a single writer, Jan Neruda, are added, so Karel Čapek is not among
        // the writers.
        BookFixture::addBook(run().base(), QStringLiteral("x"));
        WriterRecord writer;
        SetFixed(writer.name, u"Jan Neruda");
        run().base().writers.append(writer);
        run().windows().autor()->setWriterRows({0});
        run().open();
        run().pickRecord(0);
        // Yes answers the "add?" question. nullopt cancels the name input, so nothing is added and
        // only the two dialogs appear.
        run().dialogs().answerMessage(Answer::Yes);
        run().dialogs().answerInput(std::nullopt);
        run().book()->UkazAutora();
        const QList<ScriptedDialogService::Shown> shown = run().dialogs().shown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].text, QStringLiteral("Autor nebyl v seznamu nalezen. Přejete si jeje přidat?"));
        QCOMPARE(shown[0].title, QStringLiteral("Nenalezen"));
        QCOMPARE(shown[1].kind, ScriptedDialogService::Kind::Input);
        // The name input proposes the book's author.
        QCOMPARE(shown[1].proposed, QStringLiteral("Karel Čapek"));
    }

    // "ukaž" clicked while the writer database is still empty: the author is
    // offered like any unknown one, added, and the writer window shows him.
    void ukazOffersTheAuthorWhileNoWriterExists()
    {
        run().add(QStringLiteral("Krakatit"), QStringLiteral("Karel Čapek"));
        run().open();
        run().pickRecord(0);
        run().book()->show();
        run().dialogs().answerMessage(Answer::Yes);
        // Here the input returns a name, so the writer is added and the writer window opens on
        // him.
        run().dialogs().answerInput(QStringLiteral("Karel Čapek"));
        auto *show = run().book()->findChild<QPushButton *>(QStringLiteral("cdmUkazAutora"));
        QVERIFY(show && show->isVisibleTo(run().book()));
        QTest::mouseClick(show, Qt::LeftButton, {}, show->rect().center());
        const QList<ScriptedDialogService::Shown> shown = run().dialogs().shown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].title, QStringLiteral("Nenalezen"));
        QCOMPARE(shown[1].proposed, QStringLiteral("Karel Čapek"));
        QCOMPARE(run().base().writers.count(), 1);
        QCOMPARE(CleanFixed(run().base().writers[0].name), QStringLiteral("Karel Čapek"));
        QVERIFY(run().windows().autor()->isVisible());
    }

    void ukazShowsAKnownWriter()
    {
        // The author "jan neruda" matches the writer "Jan Neruda" ignoring case, so no dialog
        // appears and writer 0 is selected.
        run().add(QStringLiteral("Povídky malostranské"), QStringLiteral("jan neruda"));
        WriterRecord writer;
        SetFixed(writer.name, u"Jan Neruda");
        run().base().writers.append(writer);
        run().windows().autor()->setWriterRows({0});
        run().open();
        run().pickRecord(0);
        run().book()->UkazAutora();
        QVERIFY(run().dialogs().shown().isEmpty());
        QCOMPARE(run().windows().autor()->selectedWriter(), 0);
        QVERIFY(run().windows().autor()->isVisible());
    }
};

// Creates the application object and runs every private slot as a test, with init and cleanup
// around each one.
QTEST_MAIN(TestFrmKniha)
#include "test_frmkniha.moc"
