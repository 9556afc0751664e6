#include "WindowFixture.h"

#include "core/export/XlsExporter.h"
#include "core/search/FilterTableModel.h"
#include "core/storage/Cp1250.h"
#include "ui/shell/ProgressReporter.h"
#include "ui/shell/frmAkce.h"

#include "TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace BookFixture;
using namespace Qt::StringLiterals;
using Answer = DialogService::Answer;
using Icon = DialogService::Icon;
using Kind = ScriptedDialogService::Kind;

namespace {

// The wizard's controls by their names.
struct Wizard {
    frmExport *w;

    template <typename T>
    T *get(const QString &name) const
    {
        T *found = w->findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    QListWidget *available() const { return get<QListWidget>(u"lstMoznosti"_s); }
    QListWidget *chosen() const { return get<QListWidget>(u"lstExport"_s); }
    QPushButton *button(const QString &name) const { return get<QPushButton>(name); }
    QLineEdit *edit(const QString &name) const { return get<QLineEdit>(name); }
    QRadioButton *option(const QString &name) const { return get<QRadioButton>(name); }
    QCheckBox *check(const QString &name) const { return get<QCheckBox>(name); }
    void click(const QString &name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
    QString nextCaption() const { return button(u"Command5"_s)->text(); }
    bool firstPageShown() const
    {
        return !get<QWidget>(u"Plocha1"_s)->isHidden() && get<QWidget>(u"Plocha2"_s)->isHidden();
    }
    void pick(QListWidget *list, const QString &text) const
    {
        const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
        list->setCurrentItem(found.value(0));
    }
};

} // namespace

class TestFrmExport final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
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

private:
    std::unique_ptr<WindowRun> m_run;

    // One run per test; cleanup() checks that every scripted answer was used.
    WindowRun &freshRun()
    {
        m_run = std::make_unique<WindowRun>();
        return *m_run;
    }

    // Three books in the filter centre, the wizard's items from the base.
    static void openBooks(WindowRun &run)
    {
        run.open({book({{0, u"Alfa"_s}, {1, u"Novák"_s}}), book({{0, u"Gama"_s}, {1, u"Dvořák"_s}}),
                  book({{0, u"Beta"_s}})},
                 {0, 1, 13, 5});
        run.filtr()->mnuNewAktual();
    }
};

void TestFrmExport::browseCompletesTheName_data()
{
    QTest::addColumn<bool>("xls");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("result");

    QTest::newRow("html, bare name")       << false << u"/k/seznam"_s      << u"/k/seznam.htm"_s;
    QTest::newRow("html, capitals count")  << false << u"/k/seznam.HTM"_s  << u"/k/seznam.HTM.htm"_s;
    QTest::newRow("html, complete")        << false << u"/k/seznam.htm"_s  << u"/k/seznam.htm"_s;
    QTest::newRow("html, other extension") << false << u"/k/seznam.xls"_s  << u"/k/seznam.xls.htm"_s;
    QTest::newRow("html, four characters") << false << u".htm"_s           << u".htm.htm"_s;
    QTest::newRow("html, five characters") << false << u"a.htm"_s          << u"a.htm"_s;
    QTest::newRow("xls, bare name")        << true  << u"/k/kniha"_s       << u"/k/kniha.xls"_s;
    QTest::newRow("xls, complete")         << true  << u"/k/kniha.xls"_s   << u"/k/kniha.xls"_s;
    QTest::newRow("xls, capitals count")   << true  << u"/k/kniha.XLS"_s   << u"/k/kniha.XLS.xls"_s;
    QTest::newRow("cancelled")             << false << QString()           << u"dřívější.htm"_s;
}

void TestFrmExport::browseCompletesTheName()
{
    QFETCH(bool, xls);
    QFETCH(QString, answer);
    QFETCH(QString, result);

    WindowRun &run = freshRun();
    const Wizard wizard{run.wizard()};
    wizard.option(xls ? u"optXls"_s : u"optHtml"_s)->setChecked(true);
    wizard.edit(u"txtVysledek"_s)->setText(u"dřívější.htm"_s);
    run.dialogs.answerFile(answer);
    wizard.click(u"Command6"_s);
    QCOMPARE(wizard.edit(u"txtVysledek"_s)->text(), result);
    QCOMPARE(run.dialogs.last().title, u"Uložit jako..."_s);
    // As the file dialog shows it: the pattern once.
    QCOMPARE(DialogService::qtFilter(run.dialogs.last().filter),
             xls ? u"Sešit aplikace Microsoft Excel (*.xls)"_s : u"Html dokument (*.htm)"_s);
}

void TestFrmExport::listButtonsAndDoubleClicks()
{
    WindowRun &run = freshRun();
    run.open({book({{0, u"Alfa"_s}})}, {0, 13, 1, 5});
    const Wizard wizard{run.wizard()};
    const QStringList items{u"Jméno knihy"_s, u"Jméno autora"_s, u"Rok vydání"_s};
    QCOMPARE(run.wizard()->availableItems(), items);
    QVERIFY(run.wizard()->chosenItems().isEmpty());

    // A button moves the selected item; the next one is selected for the
    // next click, and an item is never listed twice.
    wizard.pick(wizard.available(), u"Jméno knihy"_s);
    wizard.click(u"Command2"_s);
    QCOMPARE(run.wizard()->chosenItems(), QStringList{u"Jméno knihy"_s});
    QCOMPARE(run.wizard()->availableItems(), (QStringList{u"Jméno autora"_s, u"Rok vydání"_s}));
    wizard.click(u"Command2"_s);
    QCOMPARE(run.wizard()->chosenItems(), (QStringList{u"Jméno knihy"_s, u"Jméno autora"_s}));
    wizard.click(u"Command1"_s);
    QCOMPARE(run.wizard()->chosenItems(), items);
    QVERIFY(run.wizard()->availableItems().isEmpty());
    wizard.click(u"Command1"_s);
    QCOMPARE(run.wizard()->chosenItems(), items);

    // Back to the left list at its own place.
    wizard.chosen()->setCurrentRow(1);
    wizard.click(u"Command3"_s);
    QCOMPARE(run.wizard()->chosenItems(), (QStringList{u"Jméno knihy"_s, u"Rok vydání"_s}));
    QCOMPARE(run.wizard()->availableItems(), QStringList{u"Jméno autora"_s});

    run.wizard()->showWizard();
    QVERIFY(QTest::qWaitForWindowExposed(run.wizard()));
    const auto doubleClick = [](QListWidget *list, int row) {
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    };
    doubleClick(wizard.chosen(), 0);
    QCOMPARE(run.wizard()->chosenItems(), QStringList{u"Rok vydání"_s});
    QCOMPARE(run.wizard()->availableItems(), (QStringList{u"Jméno knihy"_s, u"Jméno autora"_s}));
    doubleClick(wizard.available(), 1);
    QCOMPARE(run.wizard()->chosenItems(), (QStringList{u"Rok vydání"_s, u"Jméno autora"_s}));
    QCOMPARE(run.wizard()->availableItems(), QStringList{u"Jméno knihy"_s});
    doubleClick(wizard.available(), 0);
    QCOMPARE(run.wizard()->chosenItems(), (QStringList{u"Rok vydání"_s, u"Jméno autora"_s, u"Jméno knihy"_s}));
    QVERIFY(run.wizard()->availableItems().isEmpty());

    // A new list of visible items leaves the chosen ones as they are and
    // offers only the others.
    run.wizard()->setAvailableItems({u"ISBN"_s, u"Jméno knihy"_s});
    QCOMPARE(run.wizard()->chosenItems().size(), 3);
    QCOMPARE(run.wizard()->availableItems(), QStringList{u"ISBN"_s});
    wizard.click(u"Command4"_s);
    QVERIFY(run.wizard()->chosenItems().isEmpty());
    QCOMPARE(run.wizard()->availableItems(), (QStringList{u"ISBN"_s, u"Jméno knihy"_s}));
}

void TestFrmExport::formatSwitchAndMissingText()
{
    WindowRun &run = freshRun();
    const Wizard wizard{run.wizard()};
    QWidget *const htmlOnly[] = {wizard.edit(u"txtSirkaOkraje"_s), wizard.get<QLabel>(u"Label5"_s),
                                 wizard.get<QGroupBox>(u"frmPh"_s), wizard.check(u"chkMakeOdkaz"_s)};
    QCheckBox *open = wizard.check(u"chkOpen"_s);
    const auto expectHtml = [&](bool html) {
        for (QWidget *control : htmlOnly)
            QCOMPARE(control->isEnabled(), html);
        QCOMPARE(open->isEnabled(), !html);
    };

    QVERIFY(wizard.option(u"optHtml"_s)->isChecked());
    QCOMPARE(wizard.edit(u"txtSirkaOkraje"_s)->text(), u"1"_s);
    expectHtml(true);
    wizard.check(u"chkMakeOdkaz"_s)->setChecked(true);
    QTest::mouseClick(wizard.option(u"optXls"_s), Qt::LeftButton);
    expectHtml(false);
    QVERIFY(wizard.check(u"chkMakeOdkaz"_s)->isChecked());
    open->setChecked(true);
    QTest::mouseClick(wizard.option(u"optHtml"_s), Qt::LeftButton);
    expectHtml(true);
    QVERIFY(open->isChecked());

    QLineEdit *own = wizard.edit(u"txtNeni"_s);
    QCOMPARE(run.wizard()->MissingText(), u"N/A"_s);
    QVERIFY(!own->isEnabled());
    QCOMPARE(own->text(), u"Položka chybí"_s);
    wizard.option(u"Option4"_s)->setChecked(true);
    QVERIFY(own->isEnabled());
    own->setText(u"—"_s);
    QCOMPARE(run.wizard()->MissingText(), u"—"_s);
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
    QVERIFY(wizard.edit(u"txtTitulek"_s)->text().isEmpty());

    wizard.pick(wizard.available(), u"Jméno knihy"_s);
    wizard.click(u"Command2"_s);
    wizard.pick(wizard.available(), u"Jméno autora"_s);
    wizard.click(u"Command2"_s);
    wizard.click(u"Command5"_s);
    QVERIFY(!wizard.firstPageShown());
    QCOMPARE(wizard.nextCaption(), u"&Dokončit"_s);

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
    wizard.option(u"Option4"_s)->setChecked(true);
    wizard.edit(u"txtNeni"_s)->setText(u"neuvedeno"_s);
    wizard.click(u"cmdCancel"_s);
    QVERIFY(run.wizard()->isHidden());
    filter->cmdExport();
    QVERIFY(run.wizard()->isVisible());
    QVERIFY(!wizard.firstPageShown());
    QCOMPARE(wizard.edit(u"txtVysledek"_s)->text(), file);

    run.dialogs.answerMessage(Answer::Ok);
    wizard.click(u"Command5"_s);
    QCOMPARE(run.dialogs.last().text, u"Výpis byl uložen do HTML souboru..."_s);
    QCOMPARE(run.dialogs.last().title, u"Svazkovna"_s);
    QCOMPARE(run.dialogs.last().icon, Icon::Information);
    QFile page(file);
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString text = Cp1250::decode(page.readAll());
    // The filter centre's rows in their displayed order, the chosen columns.
    const qsizetype gama = text.indexOf(u"  <TD>Gama</TD>\r\n  <TD>Dvořák</TD>"_s);
    const qsizetype beta = text.indexOf(u"  <TD>Beta</TD>\r\n  <TD>neuvedeno</TD>"_s);
    const qsizetype alfa = text.indexOf(u"  <TD>Alfa</TD>\r\n  <TD>Novák</TD>"_s);
    QVERIFY2(gama > 0 && gama < beta && beta < alfa, qPrintable(text));
    QVERIFY(text.contains(u"<h1>Moje knihy</h1>"_s));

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
    wizard.click(u"Command1"_s);
    wizard.click(u"Command5"_s);
    wizard.option(xls ? u"optXls"_s : u"optHtml"_s)->setChecked(true);
    const QString file = run.dir.filePath(u"chybí/seznam"_s) + (xls ? u".xls"_s : u".htm"_s);
    wizard.edit(u"txtVysledek"_s)->setText(file);

    run.dialogs.answerMessage(Answer::Ok);
    wizard.click(u"Command5"_s);
    QCOMPARE(run.dialogs.shown().size(), 1);
    QCOMPARE(run.dialogs.last().text, u"Soubor nelze vytvořit..."_s);
    QCOMPARE(run.dialogs.last().title, u"Chyba"_s);
    QCOMPARE(run.dialogs.last().icon, Icon::Error);
    QVERIFY(run.wizard()->isVisible());
    QVERIFY(!wizard.firstPageShown());
    QCOMPARE(wizard.nextCaption(), u"&Dokončit"_s);
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(!run.shell->progress().isActive());
}

void TestFrmExport::workbookOpenedAfterwards_data()
{
    QTest::addColumn<bool>("open");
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
    run.filtr()->model()->addRecords(QVector<int>(rows, 0));
    run.filtr()->cmdExport();
    const Wizard wizard{run.wizard()};
    wizard.click(u"Command1"_s);
    wizard.click(u"Command5"_s);
    wizard.option(u"optXls"_s)->setChecked(true);
    const QString file = run.dir.filePath(u"velká.xls"_s);
    wizard.edit(u"txtVysledek"_s)->setText(file);
    run.dialogs.answerMessage(Answer::Ok);
    wizard.click(u"Command5"_s);
    QCOMPARE(run.dialogs.last().text, ExportTexts::tooManyRows(rows, XlsExporter::MaxTableRows));
    QCOMPARE(run.dialogs.last().icon, Icon::Error);
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(!wizard.firstPageShown());
    QVERIFY(run.wizard()->isVisible());
}

void TestFrmExport::formatSwitchChangesTheExtension_data()
{
    QTest::addColumn<QString>("typed");   // with the page chosen
    QTest::addColumn<QString>("workbook"); // after choosing the workbook
    QTest::addColumn<QString>("page");     // after choosing the page again

    QTest::newRow("html")            << u"/k/knihy.html"_s << u"/k/knihy.xls"_s << u"/k/knihy.html"_s;
    QTest::newRow("htm")             << u"/k/knihy.htm"_s  << u"/k/knihy.xls"_s << u"/k/knihy.htm"_s;
    QTest::newRow("capitals")        << u"/k/KNIHY.HTM"_s  << u"/k/KNIHY.xls"_s << u"/k/KNIHY.HTM"_s;
    QTest::newRow("workbook typed")  << u"/k/knihy.xls"_s  << u"/k/knihy.xls"_s << u"/k/knihy.htm"_s;
    QTest::newRow("no extension")    << u"/k/seznam"_s     << u"/k/seznam"_s    << u"/k/seznam"_s;
    QTest::newRow("other extension") << u"/k/seznam.txt"_s << u"/k/seznam.txt"_s << u"/k/seznam.txt"_s;
    QTest::newRow("folder like it")  << u"/k.htm/seznam"_s << u"/k.htm/seznam"_s << u"/k.htm/seznam"_s;
    QTest::newRow("empty")           << QString()          << QString()         << QString();
}

void TestFrmExport::formatSwitchChangesTheExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, workbook);
    QFETCH(QString, page);

    WindowRun &run = freshRun();
    openBooks(run);
    run.filtr()->cmdExport();
    const Wizard wizard{run.wizard()};
    QVERIFY(QTest::qWaitForWindowExposed(run.wizard()));
    wizard.click(u"Command5"_s);
    QLineEdit *name = wizard.edit(u"txtVysledek"_s);
    QTest::keyClicks(name, typed);
    QTest::mouseClick(wizard.option(u"optXls"_s), Qt::LeftButton);
    QVERIFY(wizard.option(u"optXls"_s)->isChecked());
    QCOMPARE(name->text(), workbook);
    QTest::mouseClick(wizard.option(u"optHtml"_s), Qt::LeftButton);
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
    QVERIFY(pageBytes.startsWith("<html>\r\n"));

    run.filtr()->cmdExport();
    wizard.click(u"Command5"_s);
    QTest::mouseClick(wizard.option(u"optXls"_s), Qt::LeftButton);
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
    QTest::newRow("note page only, no")    << false << true  << QStringList{memo1} << no << memo1 << 0;
    QTest::newRow("page and notes, yes")   << false << true  << QStringList{page, memo0, memo1} << yes << page << 2;
    QTest::newRow("page and notes, no")    << false << true  << QStringList{page, memo0, memo1} << no << page << 2;
    QTest::newRow("notes not written")     << false << false << QStringList{memo0, memo1} << -1 << QString() << 0;
    QTest::newRow("note beyond the count") << false << true  << QStringList{u"memo/memo2.htm"_s} << -1 << QString()
                                           << 0;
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
    QTest::mouseClick(wizard.option(xls ? u"optXls"_s : u"optHtml"_s), Qt::LeftButton);
    wizard.check(u"chkMakeOdkaz"_s)->setChecked(notePages);
    const QString folder = run.dir.filePath(u"export"_s);
    QTest::keyClicks(wizard.edit(u"txtVysledek"_s), folder + (xls ? u"/knihy.xls"_s : u"/knihy.htm"_s));

    QVERIFY(QDir().mkpath(folder + u"/memo"_s));
    QMap<QString, QByteArray> before;
    for (const QString &file : existing) {
        before.insert(file, "stary " + file.toUtf8());
        TestSupport::writeAll(folder + u'/' + file, before[file]);
    }
    if (answer >= 0)
        run.dialogs.answerMessage(Answer(answer));
    if (answer != int(Answer::No))
        run.dialogs.answerMessage(Answer::Ok);
    QTest::mouseClick(wizard.button(u"Command5"_s), Qt::LeftButton);

    if (answer >= 0) {
        const auto &question = run.dialogs.shown().first();
        QString text = u"Soubor %1 již existuje. Přepsat?"_s.arg(QDir::toNativeSeparators(folder + u'/' + named));
        if (others > 0)
            text += u"\r\n\r\nPřepíší se i další již existující stránky poznámek ve složce %1 (celkem %2)."_s.arg(
                QDir::toNativeSeparators(folder + u"/memo"_s), QString::number(others));
        QCOMPARE(question.text, text);
        QCOMPARE(question.icon, Icon::Question);
        QCOMPARE(question.buttons, DialogService::Buttons::YesNo);
    }
    const bool written = answer != int(Answer::No);
    QCOMPARE(run.dialogs.shown().size(), (answer >= 0 ? 1 : 0) + (written ? 1 : 0));
    if (!written) {
        // Nothing written, the wizard still open where it was.
        QMap<QString, QByteArray> after;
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
        const bool replaced = file == QFileInfo(result).fileName() || (notePages && file != u"memo/memo2.htm"_s);
        QCOMPARE(TestSupport::readAll(folder + u'/' + file) != before[file], replaced);
    }
}

QTEST_MAIN(TestFrmExport)
#include "test_frmexport.moc"
