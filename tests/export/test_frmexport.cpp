/*
 * Drives the export wizard (frmExport) through its own named controls inside a scripted window
 * run. It checks which items the wizard offers and takes, how the format choice enables controls
 * and rewrites the file name's extension, the two-page flow, and which files and messages each
 * export leaves behind. Each test takes a fresh WindowRun from freshRun(). Scripted dialog answers
 * are queued before the click that raises the dialog, and cleanup() fails the test if any queued
 * answer went unused. A usual test opens books, calls the filter centre's export command, fills
 * the chosen list with Command1 or Command2, passes both pages with Command5, then inspects the
 * written file.
 */
#include "WindowFixture.h"

#include "core/export/XlsExporter.h"
#include "core/search/FilterTableModel.h"
#include "core/storage/BookTexts.h"
#include "core/storage/Cp1250.h"
#include "ui/shell/ProgressReporter.h"
#include "ui/shell/frmAkce.h"

#include "TestSupport.h"
#include "XlsxReadBack.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

using namespace BookFixture;
using namespace Qt::StringLiterals;
using Answer = DialogService::Answer;
using Icon = DialogService::Icon;
using Kind = ScriptedDialogService::Kind;

namespace {

// The wizard's controls by their names.
struct Wizard {
    // The wizard being driven; the struct only borrows it and never deletes it, so the wizard must
    // outlive every Wizard copy.
    frmExport *w;

    template <typename T>
    T *get(const QString &name) const
    {
        // findChild searches all descendants by object name and returns the first match, so two
        // controls with one name would make the lookup ambiguous.
        T *found = w->findChild<T *>(name);
        // qFatal ends the whole test process, not just the current test function, so a renamed
        // control stops the run instead of handing back a null pointer.
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    // The list of items the wizard offers; the chosen list below holds the columns that will be
    // written, duplicates included.
    QListWidget *available() const { return get<QListWidget>(u"lstMoznosti"_s); }
    QListWidget *chosen() const { return get<QListWidget>(u"lstExport"_s); }
    QPushButton *button(const QString &name) const { return get<QPushButton>(name); }
    QLineEdit *edit(const QString &name) const { return get<QLineEdit>(name); }
    QRadioButton *option(const QString &name) const { return get<QRadioButton>(name); }
    QCheckBox *check(const QString &name) const { return get<QCheckBox>(name); }
    // QTest::mouseClick with no position presses and releases at the button's centre.
    void click(const QString &name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
    // A click on an option button's circle, where a short caption leaves
    // the middle of the button empty.
    void choose(const QString &name) const
    {
        QRadioButton *found = option(name);
        // The x offset of 8 pixels lands on the indicator; for a button 20 pixels high the click
        // goes to (8, 10).
        QTest::mouseClick(found, Qt::LeftButton, {}, QPoint(8, found->height() / 2));
    }
    // Command5 serves as both next and finish, so its caption is the cheapest way to tell which
    // page is current: "&Další" on the first page, "&Dokončit" on the second.
    QString nextCaption() const { return button(u"Command5"_s)->text(); }
    bool firstPageShown() const
    {
        // isHidden is used rather than isVisible because it reflects only the widget's own state,
        // so the check still works after the wizard itself has been hidden, as in the test that
        // finishes an export.
        return !get<QWidget>(u"Plocha1"_s)->isHidden() && get<QWidget>(u"Plocha2"_s)->isHidden();
    }
    void pick(QListWidget *list, const QString &text) const
    {
        const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
        // value(0) yields nullptr when nothing matches, which clears the current item instead of
        // crashing; a following Command2 then has nothing selected to append.
        list->setCurrentItem(found.value(0));
    }
};

} // namespace

class TestFrmExport final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        // cleanup runs after every test function and every data row. If this comparison fails it
        // returns early and skips the reset; the next freshRun() then replaces the run anyway.
        if (m_run)
            QCOMPARE(m_run->dialogs.pendingAnswers(), 0);
        m_run.reset();
    }

    void browseCompletesTheName_data();
    void browseCompletesTheName();
    void listButtonsAndDoubleClicks();
    void formatSwitchAndMissingText();
    void flowAndWhatSurvivesHiding();
    void failureStaysOnSecondPage_data();
    void failureStaysOnSecondPage();
    void workbookOpenedAfterwards_data();
    void workbookOpenedAfterwards();
    void tooLongTableIsRefused();
    void formatSwitchChangesTheExtension_data();
    void formatSwitchChangesTheExtension();
    void workbookAfterPageKeepsThePage();
    void replacingAsksFirst_data();
    void replacingAsksFirst();
    void shownRowsAsCsvAndWorkbook();
    void longTableChoosesTheNewWorkbook();

private:
    // Holds the run for the current test only; freshRun() replaces it and cleanup() drops it.
    std::unique_ptr<WindowRun> m_run;

    // One run per test; cleanup() checks that every scripted answer was used.
    WindowRun &freshRun()
    {
        // make_unique builds the new run before the assignment destroys any earlier one, so for a
        // moment both exist.
        m_run = std::make_unique<WindowRun>();
        return *m_run;
    }

    // Three books in the filter centre, the wizard's items from the base.
    static void openBooks(WindowRun &run)
    {
        // Pairs in book() are an item number and its text. The third book has no author, which is
        // why later tests see the missing-item text in that cell.
        run.open({book({{0, u"Alfa"_s}, {1, u"Novák"_s}}), book({{0, u"Gama"_s}, {1, u"Dvořák"_s}}),
                  book({{0, u"Beta"_s}})},
                 {0, 1, 13, 5});
        // Fills the filter centre's table with the opened books. The tests below rely on those
        // three rows for sorting, hiding and the order of exported lines.
        run.filtr()->mnuNewAktual();
    }
};

void TestFrmExport::browseCompletesTheName_data()
{
    // Rows name the format option to check, what the scripted file dialog returns, and the text
    // the name field must show afterwards.
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("result");

    const QString html = u"optHtml"_s, xls = u"optXls"_s, xlsx = u"optXlsx"_s, csv = u"optCsv"_s;
    // The extension is appended only when the name does not already end with it, and the match is
    // case-sensitive: "seznam.HTM" becomes "seznam.HTM.htm".
    QTest::newRow("html, bare name")       << html << u"/k/seznam"_s      << u"/k/seznam.htm"_s;
    QTest::newRow("html, capitals count")  << html << u"/k/seznam.HTM"_s  << u"/k/seznam.HTM.htm"_s;
    QTest::newRow("html, complete")        << html << u"/k/seznam.htm"_s  << u"/k/seznam.htm"_s;
    QTest::newRow("html, other extension") << html << u"/k/seznam.xls"_s  << u"/k/seznam.xls.htm"_s;
    // A name counts as complete only when it is longer than its extension: ".htm" (4 characters)
    // gets ".htm" appended, while "a.htm" stays as typed; ".xlsx" behaves the same way for the
    // newer workbook.
    QTest::newRow("html, four characters") << html << u".htm"_s           << u".htm.htm"_s;
    QTest::newRow("html, five characters") << html << u"a.htm"_s          << u"a.htm"_s;
    QTest::newRow("xls, bare name")        << xls  << u"/k/kniha"_s       << u"/k/kniha.xls"_s;
    QTest::newRow("xls, complete")         << xls  << u"/k/kniha.xls"_s   << u"/k/kniha.xls"_s;
    QTest::newRow("xls, capitals count")   << xls  << u"/k/kniha.XLS"_s   << u"/k/kniha.XLS.xls"_s;
    QTest::newRow("xlsx, bare name")       << xlsx << u"/k/kniha"_s       << u"/k/kniha.xlsx"_s;
    QTest::newRow("xlsx, complete")        << xlsx << u"/k/kniha.xlsx"_s  << u"/k/kniha.xlsx"_s;
    QTest::newRow("xlsx, old workbook")    << xlsx << u"/k/kniha.xls"_s   << u"/k/kniha.xls.xlsx"_s;
    QTest::newRow("xlsx, five characters") << xlsx << u".xlsx"_s          << u".xlsx.xlsx"_s;
    QTest::newRow("csv, bare name")        << csv  << u"/k/kniha"_s       << u"/k/kniha.csv"_s;
    QTest::newRow("csv, complete")         << csv  << u"/k/kniha.csv"_s   << u"/k/kniha.csv"_s;
    // An empty answer stands for a cancelled dialog and leaves the previous text untouched.
    QTest::newRow("cancelled")             << html << QString()           << u"dřívější.htm"_s;
}

void TestFrmExport::browseCompletesTheName()
{
    QFETCH(QString, format);
    QFETCH(QString, answer);
    QFETCH(QString, result);

    WindowRun &run = freshRun();
    const Wizard wizard{run.wizard()};
    // The option is checked before the old name is set, so any rename the format switch makes is
    // overwritten by setText and the field starts from a known value.
    wizard.option(format)->setChecked(true);
    wizard.edit(u"txtVysledek"_s)->setText(u"dřívější.htm"_s);
    // The answer must be queued before the click, because the file dialog is raised inside the
    // click's handling.
    run.dialogs.answerFile(answer);
    wizard.click(u"Command6"_s);
    QCOMPARE(wizard.edit(u"txtVysledek"_s)->text(), result);
    QCOMPARE(run.dialogs.last().title, u"Uložit jako..."_s);
    // As the file dialog shows it: the pattern once.
    const QMap<QString, QString> filters{{u"optHtml"_s, u"Html dokument (*.htm)"_s},
                                         {u"optXls"_s, u"Sešit aplikace Microsoft Excel (*.xls)"_s},
                                         {u"optXlsx"_s, u"Sešit aplikace Microsoft Excel 2007+ (*.xlsx)"_s},
                                         {u"optCsv"_s, u"Soubor CSV (*.csv)"_s}};
    // qtFilter turns the recorded filter into Qt's form; each expected string carries its pattern
    // exactly once.
    QCOMPARE(DialogService::qtFilter(run.dialogs.last().filter), filters.value(format));
}

void TestFrmExport::listButtonsAndDoubleClicks()
{
    WindowRun &run = freshRun();
    run.open({book({{0, u"Alfa"_s}})}, {0, 13, 1, 5});
    const Wizard wizard{run.wizard()};
    const QStringList items{u"Jméno knihy"_s, u"Jméno autora"_s, u"Rok vydání"_s};
    // The offered list comes back in this order even though the item numbers passed to open() are
    // in a different one.
    QCOMPARE(run.wizard()->availableItems(), items);
    QVERIFY(run.wizard()->chosenItems().isEmpty());

    // A button appends the selected item; it stays offered, so a second
    // click gives a second column of it.
    wizard.pick(wizard.available(), u"Jméno knihy"_s);
    // Command2 appends the selected offered item and leaves the offered list unchanged.
    wizard.click(u"Command2"_s);
    QCOMPARE(run.wizard()->chosenItems(), QStringList{u"Jméno knihy"_s});
    QCOMPARE(run.wizard()->availableItems(), items);
    wizard.click(u"Command2"_s);
    QCOMPARE(run.wizard()->chosenItems(), (QStringList{u"Jméno knihy"_s, u"Jméno knihy"_s}));
    // Command1 appends every offered item in offered order after what is already chosen, giving
    // two title entries followed by all three items.
    wizard.click(u"Command1"_s);
    QCOMPARE(run.wizard()->chosenItems(), QStringList({u"Jméno knihy"_s, u"Jméno knihy"_s}) + items);
    QCOMPARE(run.wizard()->availableItems(), items);

    // "<<--" takes away the selected one only, the selection stays in place.
    wizard.chosen()->setCurrentRow(1);
    wizard.click(u"Command3"_s);
    QCOMPARE(run.wizard()->chosenItems(), QStringList{u"Jméno knihy"_s} + items);
    QCOMPARE(wizard.chosen()->currentRow(), 1);
    // Command4 empties the chosen list in one step.
    wizard.click(u"Command4"_s);
    QVERIFY(run.wizard()->chosenItems().isEmpty());

    // Clicking by position needs real geometry, so the wizard is shown and exposed first; before
    // layout, visualItemRect gives nothing usable.
    run.wizard()->showWizard();
    QVERIFY(QTest::qWaitForWindowExposed(run.wizard()));
    // Each double click is preceded by a single click on the same spot, so the item is selected
    // first, as it would be for a user.
    const auto doubleClick = [](QListWidget *list, int row) {
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    };
    // Offered rows 2, 0 and 2 are year, title and year, and each double click appends one,
    // duplicates included.
    doubleClick(wizard.available(), 2);
    doubleClick(wizard.available(), 0);
    doubleClick(wizard.available(), 2);
    QCOMPARE(run.wizard()->chosenItems(), (QStringList{u"Rok vydání"_s, u"Jméno knihy"_s, u"Rok vydání"_s}));
    // A double click in the chosen list removes that row, here the first year entry, and the
    // offered list stays as it was.
    doubleClick(wizard.chosen(), 0);
    QCOMPARE(run.wizard()->chosenItems(), (QStringList{u"Jméno knihy"_s, u"Rok vydání"_s}));
    QCOMPARE(run.wizard()->availableItems(), items);

    // A new list of visible items leaves the chosen ones as they are.
    run.wizard()->setAvailableItems({u"ISBN"_s, u"Jméno knihy"_s});
    QCOMPARE(run.wizard()->chosenItems(), (QStringList{u"Jméno knihy"_s, u"Rok vydání"_s}));
    QCOMPARE(run.wizard()->availableItems(), (QStringList{u"ISBN"_s, u"Jméno knihy"_s}));
}

void TestFrmExport::formatSwitchAndMissingText()
{
    WindowRun &run = freshRun();
    const Wizard wizard{run.wizard()};
    // These controls are enabled only while the page format is selected.
    QWidget *const htmlOnly[] = {wizard.edit(u"txtSirkaOkraje"_s), wizard.get<QLabel>(u"Label5"_s),
                                 wizard.get<QGroupBox>(u"frmPh"_s), wizard.check(u"chkMakeOdkaz"_s)};
    QCheckBox *open = wizard.check(u"chkOpen"_s);
    const auto expectHtml = [&](bool html) {
        for (QWidget *control : htmlOnly)
            QCOMPARE(control->isEnabled(), html);
        // The open-afterwards box is the reverse: enabled exactly when the format is not the page.
        QCOMPARE(open->isEnabled(), !html);
    };
    // CSV and .xlsx write empty items empty; only CSV has no title.
    const auto expectModern = [&](bool csv) {
        expectHtml(false);
        // Option1 is disabled for both CSV and the newer workbook; the title field is disabled for
        // CSV only.
        QVERIFY(!wizard.option(u"Option1"_s)->isEnabled());
        QCOMPARE(wizard.edit(u"txtTitulek"_s)->isEnabled(), !csv);
    };
    // choose() clicks the way a user would, so the option's own click handling runs rather than
    // just its checked state.
    wizard.choose(u"optCsv"_s);
    expectModern(true);
    wizard.choose(u"optXlsx"_s);
    expectModern(false);
    wizard.choose(u"optHtml"_s);
    QVERIFY(wizard.option(u"Option1"_s)->isEnabled());
    QVERIFY(wizard.edit(u"txtTitulek"_s)->isEnabled());

    QVERIFY(wizard.option(u"optHtml"_s)->isChecked());
    // The page format is the default, with a margin of "1".
    QCOMPARE(wizard.edit(u"txtSirkaOkraje"_s)->text(), u"1"_s);
    expectHtml(true);
    wizard.check(u"chkMakeOdkaz"_s)->setChecked(true);
    wizard.choose(u"optXls"_s);
    expectHtml(false);
    // Leaving the page format only disables the link box; its checked state survives, and the same
    // holds for chkOpen on the way back.
    QVERIFY(wizard.check(u"chkMakeOdkaz"_s)->isChecked());
    open->setChecked(true);
    wizard.choose(u"optHtml"_s);
    expectHtml(true);
    QVERIFY(open->isChecked());

    QLineEdit *own = wizard.edit(u"txtNeni"_s);
    // Under the default option the missing text is "N/A", while the own-text field is disabled and
    // still shows its default text; that field is used only under Option4.
    QCOMPARE(run.wizard()->MissingText(), u"N/A"_s);
    QVERIFY(!own->isEnabled());
    QCOMPARE(own->text(), u"Položka chybí"_s);
    // With Option4 the field becomes editable and whatever it holds becomes the missing text.
    wizard.option(u"Option4"_s)->setChecked(true);
    QVERIFY(own->isEnabled());
    own->setText(u"—"_s);
    QCOMPARE(run.wizard()->MissingText(), u"—"_s);
    // Option2 and Option3 give their fixed texts and disable the own-text field again;
    // options().missingText reports the same value as MissingText().
    wizard.option(u"Option2"_s)->setChecked(true);
    QVERIFY(!own->isEnabled());
    QCOMPARE(run.wizard()->MissingText(), u">> chybí <<"_s);
    wizard.option(u"Option3"_s)->setChecked(true);
    QCOMPARE(run.wizard()->options().missingText, u">> není <<"_s);
}

void TestFrmExport::flowAndWhatSurvivesHiding()
{
    WindowRun &run = freshRun();
    openBooks(run);
    frmFiltr *filter = run.filtr();
    filter->headerClicked(0); // the table now runs Gama, Beta, Alfa
    filter->cmdExport();
    const Wizard wizard{run.wizard()};
    QVERIFY(run.wizard()->isVisible());
    QVERIFY(wizard.firstPageShown());
    QCOMPARE(wizard.nextCaption(), u"&Další"_s);
    // On its first opening the wizard shows an empty title.
    QVERIFY(wizard.edit(u"txtTitulek"_s)->text().isEmpty());

    wizard.pick(wizard.available(), u"Jméno knihy"_s);
    wizard.click(u"Command2"_s);
    wizard.pick(wizard.available(), u"Jméno autora"_s);
    wizard.click(u"Command2"_s);
    wizard.click(u"Command5"_s);
    QVERIFY(!wizard.firstPageShown());
    QCOMPARE(wizard.nextCaption(), u"&Dokončit"_s);

    // A finish with no file name raises an error, answered by this queued Ok, and the wizard stays
    // on the second page.
    run.dialogs.answerMessage(Answer::Ok);
    wizard.click(u"Command5"_s);
    QCOMPARE(run.dialogs.last().text, u"Napište prosím jméno souboru, do kterého se má výpis uložit"_s);
    QCOMPARE(run.dialogs.last().title, u"Chyba"_s);
    QCOMPARE(run.dialogs.last().icon, Icon::Error);
    QVERIFY(!wizard.firstPageShown());

    // Cancelling keeps the page and everything typed.
    const QString file = run.dir.filePath(u"seznam.htm"_s);
    wizard.edit(u"txtVysledek"_s)->setText(file);
    wizard.edit(u"txtTitulek"_s)->setText(u"Moje knihy"_s);
    // "neuvedeno" becomes the missing text and later shows up as the author of the book that has
    // none.
    wizard.option(u"Option4"_s)->setChecked(true);
    wizard.edit(u"txtNeni"_s)->setText(u"neuvedeno"_s);
    // Cancel only hides the wizard. Reopening it shows the second page again with the file name,
    // title and missing-text choice still in place.
    wizard.click(u"cmdCancel"_s);
    QVERIFY(run.wizard()->isHidden());
    filter->cmdExport();
    QVERIFY(run.wizard()->isVisible());
    QVERIFY(!wizard.firstPageShown());
    QCOMPARE(wizard.edit(u"txtVysledek"_s)->text(), file);

    // This time the export succeeds, and the Ok is taken by the success message.
    run.dialogs.answerMessage(Answer::Ok);
    wizard.click(u"Command5"_s);
    QCOMPARE(run.dialogs.last().text, u"Výpis byl uložen do HTML souboru..."_s);
    QCOMPARE(run.dialogs.last().title, u"Svazkovna"_s);
    QCOMPARE(run.dialogs.last().icon, Icon::Information);
    QFile page(file);
    QVERIFY(page.open(QIODevice::ReadOnly));
    // The page is decoded as Cp1250 so that the accented names compare as text.
    const QString text = Cp1250::decode(page.readAll());
    // The filter centre's rows in their displayed order, the chosen columns.
    const qsizetype gama = text.indexOf(u"  <TD>Gama</TD>\r\n  <TD>Dvořák</TD>"_s);
    const qsizetype beta = text.indexOf(u"  <TD>Beta</TD>\r\n  <TD>neuvedeno</TD>"_s);
    const qsizetype alfa = text.indexOf(u"  <TD>Alfa</TD>\r\n  <TD>Novák</TD>"_s);
    // gama must be above 0, not just found, because the page opens with its own header. If any row
    // were missing, its index of -1 would break the ordering, e.g. beta = -1 makes gama < beta
    // false.
    QVERIFY2(gama > 0 && gama < beta && beta < alfa, qPrintable(text));
    QVERIFY(text.contains(u"<h1>Moje knihy</h1>"_s));

    // After a successful export the wizard hides and returns to the first page, yet keeps the
    // chosen columns and the title for the next opening.
    QVERIFY(run.wizard()->isHidden());
    QVERIFY(wizard.firstPageShown());
    QCOMPARE(wizard.nextCaption(), u"&Další"_s);
    filter->cmdExport();
    QVERIFY(wizard.firstPageShown());
    QCOMPARE(run.wizard()->chosenItems(), (QStringList{u"Jméno knihy"_s, u"Jméno autora"_s}));
    QCOMPARE(wizard.edit(u"txtTitulek"_s)->text(), u"Moje knihy"_s);
}

void TestFrmExport::failureStaysOnSecondPage_data()
{
    QTest::addColumn<bool>("xls");
    QTest::newRow("html") << false;
    QTest::newRow("xls") << true;
}

void TestFrmExport::failureStaysOnSecondPage()
{
    QFETCH(bool, xls);
    WindowRun &run = freshRun();
    openBooks(run);
    run.filtr()->cmdExport();
    const Wizard wizard{run.wizard()};
    // Command1 adds every offered item, so the export has columns to write.
    wizard.click(u"Command1"_s);
    wizard.click(u"Command5"_s);
    wizard.option(xls ? u"optXls"_s : u"optHtml"_s)->setChecked(true);
    // The folder "chybí" is never created, so writing the file fails for either format.
    const QString file = run.dir.filePath(u"chybí/seznam"_s) + (xls ? u".xls"_s : u".htm"_s);
    wizard.edit(u"txtVysledek"_s)->setText(file);

    run.dialogs.answerMessage(Answer::Ok);
    wizard.click(u"Command5"_s);
    // Exactly one message is shown: the error, with no success message after it.
    QCOMPARE(run.dialogs.shown().size(), 1);
    QCOMPARE(run.dialogs.last().text, u"Soubor nelze vytvořit..."_s);
    QCOMPARE(run.dialogs.last().title, u"Chyba"_s);
    QCOMPARE(run.dialogs.last().icon, Icon::Error);
    QVERIFY(run.wizard()->isVisible());
    QVERIFY(!wizard.firstPageShown());
    QCOMPARE(wizard.nextCaption(), u"&Dokončit"_s);
    // A failed write leaves no partial file behind, and the progress display has ended.
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(!run.shell->progress().isActive());
}

void TestFrmExport::workbookOpenedAfterwards_data()
{
    QTest::addColumn<bool>("open");
    // openerWorks is the opener's result, openings how often it must be called, and messages how
    // many dialogs appear; a failing opener adds a second message after the success message.
    QTest::addColumn<bool>("openerWorks");
    QTest::addColumn<int>("openings");
    QTest::addColumn<int>("messages");

    QTest::newRow("not asked")      << false << true  << 0 << 1;
    QTest::newRow("opened")         << true  << true  << 1 << 1;
    QTest::newRow("no program")     << true  << false << 1 << 2;
}

void TestFrmExport::workbookOpenedAfterwards()
{
    QFETCH(bool, open);
    QFETCH(bool, openerWorks);
    QFETCH(int, openings);
    QFETCH(int, messages);

    WindowRun &run = freshRun();
    openBooks(run);
    run.filtr()->cmdExport();
    const Wizard wizard{run.wizard()};
    const QString file = run.dir.filePath(u"kniha.xls"_s);
    QList<QUrl> opened;
    QString captionWhileOpening;
    // The replaced opener starts no program. It records the URL and the progress caption at the
    // moment of opening, which shows that opening happens while the progress window still displays
    // its writing caption.
    run.wizard()->setFileOpener([&](const QUrl &url) {
        opened.append(url);
        captionWhileOpening = run.shell->progress().window()->action();
        return openerWorks;
    });
    wizard.click(u"Command1"_s);
    wizard.click(u"Command5"_s);
    wizard.option(u"optXls"_s)->setChecked(true);
    wizard.check(u"chkOpen"_s)->setChecked(open);
    wizard.edit(u"txtVysledek"_s)->setText(file);
    // One Ok is queued per expected message, so cleanup() catches both a missing message and an
    // extra one.
    for (int i = 0; i < messages; ++i)
        run.dialogs.answerMessage(Answer::Ok);
    wizard.click(u"Command5"_s);

    QCOMPARE(opened.size(), openings);
    if (openings > 0) {
        QCOMPARE(opened.first(), QUrl::fromLocalFile(file));
        QCOMPARE(captionWhileOpening, u"Zapisuji data..."_s);
    }
    QCOMPARE(run.dialogs.shown().size(), messages);
    QCOMPARE(run.dialogs.shown().first().text, u"Výpis byl uložen do sešitu aplikace Excel..."_s);
    QCOMPARE(run.dialogs.shown().first().title, u"Svazkovna"_s);
    QVERIFY(!run.shell->progress().isActive());
    QFile workbook(file);
    QVERIFY(workbook.open(QIODevice::ReadOnly));
    // The workbook's first four bytes must match the fixed leading bytes the test expects.
    QCOMPARE(workbook.read(4), QByteArray("\xD0\xCF\x11\xE0"));
    QVERIFY(run.wizard()->isHidden());
    QVERIFY(wizard.firstPageShown());
}

void TestFrmExport::tooLongTableIsRefused()
{
    WindowRun &run = freshRun();
    run.open({book({{0, u"Alfa"_s}})});
    // One sheet holds 65,536 rows, four of them taken by the title and the names.
    const int rows = XlsExporter::MaxTableRows + 1;
    // addRecords appends MaxTableRows + 1 more rows, all for book 0, so the table exceeds the old
    // workbook's limit.
    run.filtr()->model()->addRecords(QVector<int>(rows, 0));
    run.filtr()->cmdExport();
    const Wizard wizard{run.wizard()};
    wizard.click(u"Command1"_s);
    wizard.click(u"Command5"_s);
    wizard.choose(u"optXls"_s);
    const QString file = run.dir.filePath(u"velká.xls"_s);
    wizard.edit(u"txtVysledek"_s)->setText(file);
    run.dialogs.answerMessage(Answer::Ok);
    wizard.click(u"Command5"_s);
    // The refusal names both the row count and the limit, and no file is created.
    QCOMPARE(run.dialogs.last().text, ExportTexts::tooManyRows(rows, XlsExporter::MaxTableRows));
    QCOMPARE(run.dialogs.last().icon, Icon::Error);
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(!wizard.firstPageShown());
    QVERIFY(run.wizard()->isVisible());
}

void TestFrmExport::formatSwitchChangesTheExtension_data()
{
    // Each row types a name while the page format is checked, then records the field's text after
    // each switch in the order workbook, newer workbook, CSV and page.
    QTest::addColumn<QString>("typed");    // with the page chosen
    QTest::addColumn<QString>("workbook"); // after choosing the workbook
    QTest::addColumn<QString>("modern");   // after choosing the 2007+ workbook
    QTest::addColumn<QString>("csv");      // after choosing CSV
    QTest::addColumn<QString>("page");     // after choosing the page again

    // Only the file name's own suffix is rewritten. Switching back to the page restores the page
    // extension as it was typed: ".html" stays ".html" and "KNIHY.HTM" returns as ".HTM", while
    // the other formats always write their lower-case extension.
    QTest::newRow("html")            << u"/k/knihy.html"_s << u"/k/knihy.xls"_s << u"/k/knihy.xlsx"_s
                                     << u"/k/knihy.csv"_s << u"/k/knihy.html"_s;
    QTest::newRow("htm")             << u"/k/knihy.htm"_s  << u"/k/knihy.xls"_s << u"/k/knihy.xlsx"_s
                                     << u"/k/knihy.csv"_s << u"/k/knihy.htm"_s;
    QTest::newRow("capitals")        << u"/k/KNIHY.HTM"_s  << u"/k/KNIHY.xls"_s << u"/k/KNIHY.xlsx"_s
                                     << u"/k/KNIHY.csv"_s << u"/k/KNIHY.HTM"_s;
    // When no page extension was typed, returning to the page gives ".htm".
    QTest::newRow("workbook typed")  << u"/k/knihy.xls"_s  << u"/k/knihy.xls"_s << u"/k/knihy.xlsx"_s
                                     << u"/k/knihy.csv"_s << u"/k/knihy.htm"_s;
    // A name without an extension, with an unknown one, or with a suffix only in a folder name is
    // never touched; ".txt" stays through all four switches.
    QTest::newRow("no extension")    << u"/k/seznam"_s     << u"/k/seznam"_s    << u"/k/seznam"_s
                                     << u"/k/seznam"_s    << u"/k/seznam"_s;
    QTest::newRow("other extension") << u"/k/seznam.txt"_s << u"/k/seznam.txt"_s << u"/k/seznam.txt"_s
                                     << u"/k/seznam.txt"_s << u"/k/seznam.txt"_s;
    QTest::newRow("folder like it")  << u"/k.htm/seznam"_s << u"/k.htm/seznam"_s << u"/k.htm/seznam"_s
                                     << u"/k.htm/seznam"_s << u"/k.htm/seznam"_s;
    QTest::newRow("empty")           << QString()          << QString()         << QString()
                                     << QString()         << QString();
}

void TestFrmExport::formatSwitchChangesTheExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, workbook);
    QFETCH(QString, modern);
    QFETCH(QString, csv);
    QFETCH(QString, page);

    WindowRun &run = freshRun();
    openBooks(run);
    run.filtr()->cmdExport();
    const Wizard wizard{run.wizard()};
    // The wizard must be exposed so the typed keys reach the name field.
    QVERIFY(QTest::qWaitForWindowExposed(run.wizard()));
    wizard.click(u"Command5"_s);
    QLineEdit *name = wizard.edit(u"txtVysledek"_s);
    // The name is typed key by key rather than set, as a user would enter it.
    QTest::keyClicks(name, typed);
    wizard.choose(u"optXls"_s);
    QVERIFY(wizard.option(u"optXls"_s)->isChecked());
    QCOMPARE(name->text(), workbook);
    wizard.choose(u"optXlsx"_s);
    QCOMPARE(name->text(), modern);
    wizard.choose(u"optCsv"_s);
    QCOMPARE(name->text(), csv);
    wizard.choose(u"optHtml"_s);
    QVERIFY(wizard.option(u"optHtml"_s)->isChecked());
    QCOMPARE(name->text(), page);
}

// The page first, then the workbook from the same wizard: both files stay.
void TestFrmExport::workbookAfterPageKeepsThePage()
{
    WindowRun &run = freshRun();
    openBooks(run);
    run.filtr()->cmdExport();
    const Wizard wizard{run.wizard()};
    QVERIFY(QTest::qWaitForWindowExposed(run.wizard()));
    wizard.click(u"Command1"_s);
    wizard.click(u"Command5"_s);
    const QString html = run.dir.filePath(u"knihy.html"_s);
    QTest::keyClicks(wizard.edit(u"txtVysledek"_s), html);
    run.dialogs.answerMessage(Answer::Ok);
    wizard.click(u"Command5"_s);
    QCOMPARE(run.dialogs.last().text, u"Výpis byl uložen do HTML souboru..."_s);
    const QByteArray pageBytes = TestSupport::readAll(html);
    // The page's leading bytes are kept, so the later export can be checked not to have rewritten
    // it.
    QVERIFY(pageBytes.startsWith("<html>\r\n"));

    // After the first success the wizard reopens on its first page with its columns kept, so a
    // single Command5 reaches the second page.
    run.filtr()->cmdExport();
    wizard.click(u"Command5"_s);
    // Switching to the old workbook rewrites "knihy.html" to "knihy.xls" in the name field.
    wizard.choose(u"optXls"_s);
    const QString xls = run.dir.filePath(u"knihy.xls"_s);
    QCOMPARE(wizard.edit(u"txtVysledek"_s)->text(), xls);
    run.dialogs.answerMessage(Answer::Ok);
    wizard.click(u"Command5"_s);
    QCOMPARE(run.dialogs.last().text, u"Výpis byl uložen do sešitu aplikace Excel..."_s);
    QCOMPARE(TestSupport::readAll(html), pageBytes);
    QVERIFY(TestSupport::readAll(xls).startsWith("\xD0\xCF\x11\xE0"));
}

void TestFrmExport::replacingAsksFirst_data()
{
    QTest::addColumn<bool>("xls");
    QTest::addColumn<bool>("notePages");
    // existing lists files created below the export folder before finishing; answer is the reply
    // to the replace question, or -1 when no question may appear.
    QTest::addColumn<QStringList>("existing"); // below the export folder
    QTest::addColumn<int>("answer");           // -1: no question expected
    QTest::addColumn<QString>("named");        // the file the question names
    QTest::addColumn<int>("others");           // further existing files the question counts

    const int yes = int(Answer::Yes), no = int(Answer::No);
    const QString page = u"knihy.htm"_s, book = u"knihy.xls"_s;
    const QString memo0 = u"memo/memo0.htm"_s, memo1 = u"memo/memo1.htm"_s;
    QTest::newRow("page, no")              << false << false << QStringList{page} << no << page << 0;
    QTest::newRow("page, yes")             << false << false << QStringList{page} << yes << page << 0;
    QTest::newRow("workbook, no")          << true  << false << QStringList{book} << no << book << 0;
    QTest::newRow("workbook, yes")         << true  << false << QStringList{book} << yes << book << 0;
    // With only a note page present, the question names that note page and counts no others.
    QTest::newRow("note page only, no")    << false << true  << QStringList{memo1} << no << memo1 << 0;
    // When the main page exists, the question names it and counts the existing note pages
    // separately, here 2.
    QTest::newRow("page and notes, yes")   << false << true  << QStringList{page, memo0, memo1} << yes << page << 2;
    QTest::newRow("page and notes, no")    << false << true  << QStringList{page, memo0, memo1} << no << page << 2;
    // Note pages are not written when the link box is off, so existing ones raise no question.
    QTest::newRow("notes not written")     << false << false << QStringList{memo0, memo1} << -1 << QString() << 0;
    // memo2.htm lies beyond the two notes, so it is not among the files to be written and raises
    // no question.
    QTest::newRow("note beyond the count") << false << true  << QStringList{u"memo/memo2.htm"_s} << -1 << QString()
                                           << 0;
    // A workbook export ignores an existing page of the same base name.
    QTest::newRow("other format's file")   << true  << false << QStringList{page} << -1 << QString() << 0;
}

void TestFrmExport::replacingAsksFirst()
{
    QFETCH(bool, xls);
    QFETCH(bool, notePages);
    QFETCH(QStringList, existing);
    QFETCH(int, answer);
    QFETCH(QString, named);
    QFETCH(int, others);

    WindowRun &run = freshRun();
    // Two notes of three books: the note pages are memo0.htm and memo1.htm.
    run.open({book({{0, u"Alfa"_s}, {1, u"Novák"_s}, {12, u"první"_s}}), book({{0, u"Beta"_s}}),
              book({{0, u"Gama"_s}, {1, u"Dvořák"_s}, {12, u"druhá"_s}})},
             {0, 1, 12});
    run.filtr()->mnuNewAktual();
    run.filtr()->cmdExport();
    const Wizard wizard{run.wizard()};
    QVERIFY(QTest::qWaitForWindowExposed(run.wizard()));
    wizard.click(u"Command1"_s);
    wizard.click(u"Command5"_s);
    wizard.choose(xls ? u"optXls"_s : u"optHtml"_s);
    // The link box decides whether note pages are written alongside the page.
    wizard.check(u"chkMakeOdkaz"_s)->setChecked(notePages);
    const QString folder = run.dir.filePath(u"export"_s);
    QTest::keyClicks(wizard.edit(u"txtVysledek"_s), folder + (xls ? u"/knihy.xls"_s : u"/knihy.htm"_s));

    // The folder and the old files are made after the name is typed but before the finish click,
    // so they exist only when the wizard checks for them.
    QVERIFY(QDir().mkpath(folder + u"/memo"_s));
    QMap<QString, QByteArray> before;
    for (const QString &file : existing) {
        // Each old file holds "stary " plus its own name, so any replacement shows as changed
        // bytes.
        before.insert(file, "stary " + file.toUtf8());
        TestSupport::writeAll(folder + u'/' + file, before[file]);
    }
    // The question's answer is queued first because it comes first. Any answer but No, including
    // -1, also queues the Ok for the success message.
    if (answer >= 0)
        run.dialogs.answerMessage(Answer(answer));
    if (answer != int(Answer::No))
        run.dialogs.answerMessage(Answer::Ok);
    QTest::mouseClick(wizard.button(u"Command5"_s), Qt::LeftButton);

    if (answer >= 0) {
        const auto &question = run.dialogs.shown().first();
        // The question shows native separators; when others is above 0, a blank line and the note
        // folder with its count follow.
        QString text = u"Soubor %1 již existuje. Přepsat?"_s.arg(QDir::toNativeSeparators(folder + u'/' + named));
        if (others > 0)
            text += u"\r\n\r\nPřepíší se i další již existující stránky poznámek ve složce %1 (celkem %2)."_s.arg(
                QDir::toNativeSeparators(folder + u"/memo"_s), QString::number(others));
        QCOMPARE(question.text, text);
        QCOMPARE(question.icon, Icon::Question);
        QCOMPARE(question.buttons, DialogService::Buttons::YesNo);
    }
    const bool written = answer != int(Answer::No);
    // For example "page and notes, yes" shows 1 + 1 = 2 dialogs, "page, no" shows 1, and "notes
    // not written" shows 0 + 1 = 1.
    QCOMPARE(run.dialogs.shown().size(), (answer >= 0 ? 1 : 0) + (written ? 1 : 0));
    if (!written) {
        // Nothing written, the wizard still open where it was.
        QMap<QString, QByteArray> after;
        // Every file under the folder is compared, including ones the question did not name, so a
        // No must leave all of them byte for byte.
        QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            after.insert(QDir(folder).relativeFilePath(path), TestSupport::readAll(path));
        }
        QCOMPARE(after, before);
        QVERIFY(run.wizard()->isVisible());
        QVERIFY(!wizard.firstPageShown());
        return;
    }
    QVERIFY(run.wizard()->isHidden());
    const QString result = folder + (xls ? u"/knihy.xls"_s : u"/knihy.htm"_s);
    QVERIFY(TestSupport::readAll(result).startsWith(xls ? QByteArray("\xD0\xCF\x11\xE0") : QByteArray("<html>")));
    for (const QString &file : existing) {
        // A file counts as replaced when it is the result itself, or when note pages are on and it
        // is not memo2.htm. In "other format's file", knihy.htm differs from knihy.xls and stays
        // unchanged.
        const bool replaced = file == QFileInfo(result).fileName() || (notePages && file != u"memo/memo2.htm"_s);
        QCOMPARE(TestSupport::readAll(folder + u'/' + file) != before[file], replaced);
    }
}

// The user hides a row in the filter centre, chooses the title twice and the
// author, and writes a CSV file and then an .xlsx workbook from the toolbar.
void TestFrmExport::shownRowsAsCsvAndWorkbook()
{
    const QString python = XlsxReadBack::python();
    // The newer workbook is read back by an external python with openpyxl; an empty path means
    // none was found, and the test fails with that message.
    QVERIFY2(!python.isEmpty(), "No python3 with openpyxl found (scripts/install-deps installs python3-openpyxl)");
    WindowRun &run = freshRun();
    BookRecord cyrillic = book({{1, u"Bulgakov Michail"_s}, {5, u"1967"_s}});
    // The third book's title is stored as Cyrillic text so that both CSV and the newer workbook
    // are checked with characters outside Latin.
    BookTexts::store(cyrillic, Item::Title, u"Мастер и Маргарита"_s);
    // The first title holds a comma and quotes to exercise CSV quoting.
    run.open({book({{0, u"Alfa, \"první\""_s}, {1, u"Novák"_s}, {5, u"1990"_s}}), book({{0, u"Beta"_s}}), cyrillic},
             {0, 1, 5});
    frmFiltr *filter = run.filtr();
    filter->show();
    QVERIFY(QTest::qWaitForWindowExposed(filter));
    filter->mnuNewAktual();

    QTreeView *table = filter->table();
    // A linear search over the model's rows; it returns an invalid index when no title matches.
    const auto rowOf = [&](const QString &title) {
        for (int row = 0; row < filter->model()->rowCount(); ++row) {
            if (filter->model()->index(row, 0).data().toString() == title)
                return filter->model()->index(row, 0);
        }
        return QModelIndex();
    };
    const QPoint beta = table->visualRect(rowOf(u"Beta"_s)).center();
    // Through the window, as the system delivers it, so the right button
    // brings the context menu.
    QWidget *top = filter->window();
    const QPoint inTop = table->viewport()->mapTo(top, beta);
    // The left click selects Beta, and the right click on the same spot opens the filter centre's
    // popup menu.
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, inTop);
    QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, inTop);
    QMenu *menu = filter->popupMenu();
    // QTRY waits through the event loop, since the menu appears only after the event is handled.
    QTRY_VERIFY(menu->isVisible());
    QAction *hide = filter->findChild<QAction *>(u"mnuHide"_s);
    QVERIFY(hide);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(hide).center());
    // Hiding Beta takes the table from three rows to two.
    QTRY_COMPARE(filter->model()->rowCount(), 2);

    const auto openWizard = [&] {
        auto *action = filter->findChild<QAction *>(u"toolExport"_s);
        QVERIFY(action);
        QTest::mouseClick(filter->toolBar()->widgetForAction(action), Qt::LeftButton);
        QTRY_VERIFY(run.wizard()->isVisible());
    };
    openWizard();
    const Wizard wizard{run.wizard()};
    QVERIFY(QTest::qWaitForWindowExposed(run.wizard()));
    // Clicking the item selects it before Command2 appends it, the same way a user would.
    const auto choose = [&](const QString &name) {
        QListWidget *list = wizard.available();
        const QPoint at = list->visualItemRect(list->findItems(name, Qt::MatchExactly).first()).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        wizard.click(u"Command2"_s);
    };
    // Four columns with the title twice, so repeated columns are checked in both formats.
    choose(u"Jméno knihy"_s);
    choose(u"Jméno autora"_s);
    choose(u"Rok vydání"_s);
    choose(u"Jméno knihy"_s);
    wizard.click(u"Command5"_s);
    wizard.choose(u"optCsv"_s);
    const QString csv = run.dir.filePath(u"knihy.csv"_s);
    QTest::keyClicks(wizard.edit(u"txtVysledek"_s), csv);
    run.dialogs.answerMessage(Answer::Ok);
    // Return in the name field finishes the export just as Command5 does, which the message and
    // the hidden wizard confirm.
    QTest::keyClick(wizard.edit(u"txtVysledek"_s), Qt::Key_Return);
    QCOMPARE(run.dialogs.last().text, ExportTexts::CsvSaved);
    QVERIFY(run.wizard()->isHidden());

    QStringList lines;
    // Expected lines follow the model's displayed order. The first title is quoted, with its inner
    // quotes doubled, because it contains a comma; the Cyrillic title is written as is.
    for (int row = 0; row < filter->model()->rowCount(); ++row) {
        const QString title = filter->model()->index(row, 0).data().toString();
        lines << (title.startsWith(u"Alfa"_s) ? u"\"Alfa, \"\"první\"\"\",Novák,1990,\"Alfa, \"\"první\"\"\""_s
                                              : u"Мастер и Маргарита,Bulgakov Michail,1967,Мастер и Маргарита"_s);
    }
    // The expected file is three leading bytes followed by the header and the rows in UTF-8, each
    // line ending in CRLF, the last one included.
    QCOMPARE(TestSupport::readAll(csv),
             "\xEF\xBB\xBF" + (u"Jméno knihy,Jméno autora,Rok vydání,Jméno knihy\r\n"_s + lines.join(u"\r\n"_s) +
                               u"\r\n"_s).toUtf8());

    // The same columns as a workbook: the extension follows the format.
    openWizard();
    QVERIFY(wizard.firstPageShown());
    wizard.click(u"Command5"_s);
    wizard.choose(u"optXlsx"_s);
    const QString xlsx = run.dir.filePath(u"knihy.xlsx"_s);
    // Choosing the newer workbook changes "knihy.csv" to "knihy.xlsx".
    QCOMPARE(wizard.edit(u"txtVysledek"_s)->text(), xlsx);
    run.dialogs.answerMessage(Answer::Ok);
    wizard.click(u"Command5"_s);
    QCOMPARE(run.dialogs.last().text, ExportTexts::XlsxSaved);
    const QJsonObject workbook = XlsxReadBack::read(python, xlsx);
    // Three rows are the header plus the two shown books; freezing at A2 keeps the header row in
    // place.
    QCOMPARE(workbook.value(u"rows"_s).toInt(), 3);
    QCOMPARE(workbook.value(u"columns"_s).toInt(), 4);
    QCOMPARE(workbook.value(u"freeze"_s).toString(), u"A2"_s);
    QStringList texts;
    for (const QJsonValue &cell : workbook.value(u"cells"_s).toArray())
        texts << cell.toArray().at(3).toVariant().toString();
    // The hidden row must not reach the workbook, and the title appears twice, in both the data
    // row and the header.
    QVERIFY2(!texts.contains(u"Beta"_s), qPrintable(texts.join(u'|')));
    QCOMPARE(texts.count(u"Мастер и Маргарита"_s), 2);
    QCOMPARE(texts.count(u"Jméno knihy"_s), 2);
    QVERIFY(texts.contains(u"1967"_s));
}

// A table longer than an old workbook's sheet opens the wizard on the new
// workbook; a format the user picked stays his.
void TestFrmExport::longTableChoosesTheNewWorkbook()
{
    WindowRun &run = freshRun();
    run.open({book({{0, u"Alfa"_s}})});
    run.filtr()->model()->addRecords(QVector<int>(XlsExporter::MaxTableRows + 1, 0));
    run.filtr()->cmdExport();
    const Wizard wizard{run.wizard()};
    // A table longer than the old workbook's limit opens with the newer workbook preselected.
    QVERIFY(wizard.option(u"optXlsx"_s)->isChecked());
    run.wizard()->reject();
    // With one row again, the next opening falls back to the page format, because the newer
    // workbook was never picked by the user.
    run.filtr()->model()->newList({0});
    run.filtr()->cmdExport();
    QVERIFY(wizard.option(u"optHtml"_s)->isChecked());

    wizard.click(u"Command5"_s);
    // CSV is picked by the user here, so the long table opened next keeps CSV instead of switching
    // to the newer workbook.
    wizard.choose(u"optCsv"_s);
    run.wizard()->reject();
    run.filtr()->model()->addRecords(QVector<int>(XlsExporter::MaxTableRows + 1, 0));
    run.filtr()->cmdExport();
    QVERIFY(wizard.option(u"optCsv"_s)->isChecked());
}

// QTEST_MAIN creates the application object and runs every private slot as a test, calling
// cleanup() after each.
QTEST_MAIN(TestFrmExport)
#include "test_frmexport.moc"
