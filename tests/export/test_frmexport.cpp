#include "WindowFixture.h"

#include "export/XlsExporter.h"
#include "search/FilterTableModel.h"
#include "shell/ProgressReporter.h"
#include "shell/frmAkce.h"
#include "storage/Cp1250.h"

#include <QCheckBox>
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

private:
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

    WindowRun run;
    const Wizard wizard{run.wizard()};
    wizard.option(xls ? u"optXls"_s : u"optHtml"_s)->setChecked(true);
    wizard.edit(u"txtVysledek"_s)->setText(u"dřívější.htm"_s);
    run.dialogs.answerFile(answer);
    wizard.click(u"Command6"_s);
    QCOMPARE(wizard.edit(u"txtVysledek"_s)->text(), result);
    QCOMPARE(run.dialogs.last().title, u"Uložit jako..."_s);
    QCOMPARE(run.dialogs.last().filter, xls ? u"Sešit aplikace Microsoft Excel (*.xls)|*.xls"_s
                                            : u"Html dokument (*.htm)|*.htm"_s);
}

void TestFrmExport::listButtonsAndDoubleClicks()
{
    WindowRun run;
    run.open({book({{0, u"Alfa"_s}})}, {0, 13, 1, 5});
    const Wizard wizard{run.wizard()};
    const QStringList items{u"Jméno knihy"_s, u"Jméno autora"_s, u"Rok vydání"_s};
    QCOMPARE(run.wizard()->availableItems(), items);
    QVERIFY(run.wizard()->chosenItems().isEmpty());

    wizard.pick(wizard.available(), u"Jméno knihy"_s);
    wizard.click(u"Command2"_s);
    wizard.click(u"Command2"_s);
    QCOMPARE(run.wizard()->chosenItems(), (QStringList{u"Jméno knihy"_s, u"Jméno knihy"_s}));
    wizard.click(u"Command1"_s);
    QCOMPARE(run.wizard()->chosenItems(), QStringList({u"Jméno knihy"_s, u"Jméno knihy"_s}) + items);
    QCOMPARE(run.wizard()->availableItems(), items);

    wizard.chosen()->setCurrentRow(1);
    wizard.click(u"Command3"_s);
    QCOMPARE(run.wizard()->chosenItems(), QStringList({u"Jméno knihy"_s}) + items);

    run.wizard()->showWizard();
    QVERIFY(QTest::qWaitForWindowExposed(run.wizard()));
    const auto doubleClick = [](QListWidget *list, int row) {
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    };
    doubleClick(wizard.available(), 2);
    QCOMPARE(run.wizard()->chosenItems().last(), u"Rok vydání"_s);
    QCOMPARE(run.wizard()->chosenItems().size(), 5);
    doubleClick(wizard.chosen(), 0);
    QCOMPARE(run.wizard()->chosenItems(), items + QStringList{u"Rok vydání"_s});

    // A new list of visible items leaves the chosen ones as they are.
    run.wizard()->setAvailableItems({u"ISBN"_s});
    QCOMPARE(run.wizard()->chosenItems().size(), 4);
    wizard.click(u"Command4"_s);
    QVERIFY(run.wizard()->chosenItems().isEmpty());
}

void TestFrmExport::formatSwitchAndMissingText()
{
    WindowRun run;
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
    WindowRun run;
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
    WindowRun run;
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

    WindowRun run;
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
    QCOMPARE(run.dialogs.shown().first().text, u"Výpis byl uložen Sešit aplikace Excel..."_s);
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
    WindowRun run;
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

QTEST_MAIN(TestFrmExport)
#include "test_frmexport.moc"
