#include "MainWindowRun.h"

#include "core/stats/StatisticsView.h"
#include "ui/shell/BookListOperations.h"
#include "ui/stats/frmStatistika.h"

#include <QAbstractBarSeries>
#include <QAction>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolBar>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

struct Book {
    const char16_t *title;
    const char16_t *author;
    const char16_t *publisher;
    const char16_t *genre;
    const char16_t *language;
    const char16_t *year;
    qint16 rating;
    qint16 pages;
};

// Six books; the test deletes "Zapomenutá" (a "Román") through the book
// list, and no number and no bar may count it after that.
QList<BookRecord> smallBase()
{
    const Book books[] = {
        {u"Válka s mloky", u"Čapek Karel", u"Odeon", u"Román", u"čeština", u"1936", 7, 250},
        {u"Krakatit", u"Čapek Karel", u"Odeon", u"román", u"čeština", u"1924", 9, 300},
        {u"Ostře sledované vlaky", u"Hrabal Bohumil", u"Mladá fronta", u"Novela", u"čeština", u"1965", 9, 120},
        {u"Dune", u"Herbert Frank", u"Baronet", u"Sci-fi", u"angličtina", u"1965", 0, 900},
        {u"Zapomenutá", u"Čapek Karel", u"Odeon", u"Román", u"čeština", u"1930", 5, 800},
        {u"R.U.R.", u"Čapek Karel", u"Aventinum", u"Drama", u"čeština", u"1920", 0, 100},
    };
    QList<BookRecord> records;
    for (const Book &book : books) {
        BookRecord record;
        SetFixed(record.title, book.title);
        SetFixed(record.part, u"0101");
        SetFixed(record.author, book.author);
        SetFixed(record.publisher, book.publisher);
        SetFixed(record.genre, book.genre);
        SetFixed(record.language, book.language);
        SetFixed(record.year, book.year);
        record.rating = book.rating;
        record.pages = book.pages;
        records.append(record);
    }
    SetFixed(records[0].coverImage, u"mloci.bmp");
    return records;
}

using Records = QVector<int>;

} // namespace

// The statistics window as a person uses it: opened from the tools menu over
// a base on disk, a tab and a bar clicked with the mouse, a chart saved.
class TestFrmStatistika final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void numbersOfTheOpenBase();
    void barClickNarrowsBookList_data();
    void barClickNarrowsBookList();
    void followsAnEditInTheBookWindow();
    void followsRevertAndSave();
    void savesTheShownChart_data();
    void savesTheShownChart();

private:
    // Opens the window through the main window's menu entry.
    frmStatistika *openFromMenu();
    void clickTab(frmStatistika *window, int chart);
    // The bar of the shown chart whose row is named `name`, -1 when none.
    static int barOf(frmStatistika *window, const QString &name);
    static QAbstractBarSeries *series(frmStatistika *window);
    // A left click in the middle of a bar, where the chart draws it.
    void clickBar(frmStatistika *window, int bar);

    std::unique_ptr<MainWindowRun> m_run;
};

void TestFrmStatistika::init()
{
    m_run = std::make_unique<MainWindowRun>();
    m_run->writeBase(smallBase());
    QImage cover(8, 8, QImage::Format_RGB32);
    cover.fill(Qt::green);
    QVERIFY(QDir().mkpath(m_run->coverFolder()));
    QVERIFY(cover.save(m_run->coverFolder() + u"mloci.bmp"_s, "BMP"));
    m_run->start();

    // "Zapomenutá" deleted as a person does: its row, the toolbar's button.
    const int row = m_run->rowOfTitle(u"Zapomenutá"_s);
    QVERIFY(row >= 0);
    m_run->clickRow(row);
    m_run->dialogs().answerMessage(DialogService::Answer::Yes);
    auto *tools = m_run->list()->findChild<QToolBar *>(u"toolKniha"_s);
    QVERIFY(tools);
    QAction *remove = tools->actions().at(1);
    QCOMPARE(remove->toolTip(), u"Odstranit knihu"_s);
    QTest::mouseClick(tools->widgetForAction(remove), Qt::LeftButton);
    QVERIFY(isDeleted(m_run->state().base.books[4]));
    QCOMPARE(m_run->dialogs().pendingAnswers(), qsizetype(0));
}

void TestFrmStatistika::cleanup()
{
    if (m_run->running()) {
        QCOMPARE(m_run->dialogs().pendingAnswers(), qsizetype(0));
        m_run->close(m_run->state().BaseModified ? std::optional<bool>(false) : std::nullopt);
    }
    m_run.reset();
}

frmStatistika *TestFrmStatistika::openFromMenu()
{
    auto *entry = m_run->main()->findChild<QAction *>(u"mnuStatistika"_s);
    if (!entry || !entry->isEnabled())
        return nullptr;
    entry->trigger();
    frmStatistika *window = m_run->windows().program().statistics();
    if (window && !QTest::qWaitForWindowExposed(window))
        return nullptr;
    return window;
}

void TestFrmStatistika::clickTab(frmStatistika *window, int chart)
{
    auto *tabs = window->findChild<QTabBar *>(u"tabGrafy"_s);
    QVERIFY(tabs);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(chart).center());
    QCOMPARE(window->currentChart(), chart);
}

QAbstractBarSeries *TestFrmStatistika::series(frmStatistika *window)
{
    const QList<QAbstractSeries *> all = window->chartView()->chart()->series();
    return all.size() == 1 ? qobject_cast<QAbstractBarSeries *>(all.first()) : nullptr;
}

int TestFrmStatistika::barOf(frmStatistika *window, const QString &name)
{
    const StatisticsView::Chart &chart = StatisticsView::charts().at(window->currentChart());
    const BaseStatistics::Table &table = window->statistics().*chart.table;
    const QVector<int> &rows = window->barRows();
    for (int bar = 0; bar < rows.size(); ++bar) {
        if (table.rows.at(rows[bar]).name == name)
            return bar;
    }
    return -1;
}

void TestFrmStatistika::clickBar(frmStatistika *window, int bar)
{
    QAbstractBarSeries *bars = series(window);
    QVERIFY(bars);
    QCOMPARE(bars->count(), 1);
    const double books = bars->barSets().first()->at(bar);
    QVERIFY(books > 0);
    const bool horizontal = bars->type() == QAbstractSeries::SeriesTypeHorizontalBar;
    QChart *chart = window->chartView()->chart();
    const QPointF middle = chart->mapToPosition(horizontal ? QPointF(books / 2, bar) : QPointF(bar, books / 2), bars);
    QChartView *view = window->chartView();
    const QPoint at = view->mapFromScene(chart->mapToScene(middle));
    QVERIFY(view->viewport()->rect().contains(at));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
}

void TestFrmStatistika::numbersOfTheOpenBase()
{
    frmStatistika *window = openFromMenu();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), u"Statistika"_s);
    // Counted by hand; Czech grouping with a no-break space, a decimal comma.
    const QList<std::pair<QString, QString>> expected = {
        {u"knihy"_s, u"5"_s},     {u"spisovatele"_s, u"0"_s}, {u"autori"_s, u"3"_s},
        {u"strany"_s, u"1\u00A0670"_s}, {u"obaly"_s, u"1"_s},  {u"hodnocene"_s, u"3"_s},
        {u"prumer"_s, u"8,33"_s},
    };
    for (const auto &[key, value] : expected)
        QCOMPARE(window->figureText(key), value);
    // The first chart is the genres, one bar each, letter case aside.
    QCOMPARE(window->currentChart(), 0);
    QAbstractBarSeries *bars = series(window);
    QVERIFY(bars);
    QCOMPARE(bars->barSets().first()->count(), 4);
    QCOMPARE(bars->barSets().first()->at(barOf(window, u"Román"_s)), 2.0);
}

void TestFrmStatistika::barClickNarrowsBookList_data()
{
    QTest::addColumn<int>("chart");
    QTest::addColumn<QString>("bar");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<Records>("books");

    // Records in file order; the deleted "Zapomenutá" (4) is never among them.
    QTest::newRow("genre") << 0 << u"Román"_s << u"Žánr: Román"_s << Records{0, 1};
    QTest::newRow("language") << 1 << u"angličtina"_s << u"Jazyk: angličtina"_s << Records{3};
    QTest::newRow("decade") << 2 << u"1960–1969"_s << u"Vydáno: 1960–1969"_s << Records{2, 3};
    QTest::newRow("unrated") << 3 << u"bez hodnocení"_s << u"Hodnocení: bez hodnocení"_s << Records{3, 5};
    QTest::newRow("author") << 4 << u"Čapek Karel"_s << u"Autor: Čapek Karel"_s << Records{0, 1, 5};
    QTest::newRow("publisher") << 5 << u"Odeon"_s << u"Nakladatel: Odeon"_s << Records{0, 1};
}

void TestFrmStatistika::barClickNarrowsBookList()
{
    QFETCH(int, chart);
    QFETCH(QString, bar);
    QFETCH(QString, caption);
    QFETCH(Records, books);

    // The list shows one author's books first (the arrow key picks the
    // first author): the bar's books come from the whole base, not from what
    // the list happened to show.
    auto *selector = m_run->list()->findChild<QComboBox *>(u"cmbSeznamAutoru"_s);
    QVERIFY(selector);
    QTest::keyClick(selector, Qt::Key_Down);
    QTRY_COMPARE(selector->currentText(), u"Čapek Karel"_s);
    QTRY_COMPARE(m_run->shell().bookList().listedBooks().size(), 3);

    frmStatistika *window = openFromMenu();
    QVERIFY(window);
    clickTab(window, chart);
    const int index = barOf(window, bar);
    QVERIFY(index >= 0);
    clickBar(window, index);

    QTRY_VERIFY(m_run->windows().isShown(ToolWindows::BookList));
    Records listed = m_run->shell().bookList().listedBooks();
    std::sort(listed.begin(), listed.end());
    QCOMPARE(listed, books);
    QCOMPARE(selector->currentText(), caption);
    // The selector's label says it is a choice of books, not an author.
    auto *label = m_run->list()->findChild<QLabel *>(u"Label1"_s);
    QVERIFY(label);
    QCOMPARE(label->text(), u"Výběr:"_s);
    // The book window shows a book of the list.
    QVERIFY(books.contains(m_run->shell().bookList().selectedBook()));
    // Picking an author names the selector again.
    QTest::keyClick(selector, Qt::Key_Down);
    QTRY_COMPARE(label->text(), u"Autor:"_s);
}

void TestFrmStatistika::followsAnEditInTheBookWindow()
{
    frmStatistika *window = openFromMenu();
    QVERIFY(window);
    QCOMPARE(window->figureText(u"knihy"_s), u"5"_s);
    // The book window shows "Dune"; its genre retyped.
    m_run->clickRow(m_run->rowOfTitle(u"Dune"_s));
    QCOMPARE(CleanFixed(m_run->state().base.books[3].title), u"Dune"_s);
    QLineEdit *genre = m_run->book()->genreBox()->lineEdit();
    QVERIFY(genre);
    genre->selectAll();
    QTest::keyClicks(genre, u"drama"_s);
    QCOMPARE(CleanFixed(m_run->state().base.books[3].genre), u"drama"_s);

    QTRY_COMPARE(barOf(window, u"Sci-fi"_s), -1);
    QAbstractBarSeries *bars = series(window);
    QVERIFY(bars);
    // Dune comes first in the records: its spelling names the bar.
    QCOMPARE(bars->barSets().first()->at(barOf(window, u"drama"_s)), 2.0);

    // "Zpět" (Ctrl+Z in the book window) takes the whole typing back, and the
    // numbers follow it.
    m_run->book()->window()->activateWindow();
    QTest::keyClick(genre, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(CleanFixed(m_run->state().base.books[3].genre), u"Sci-fi"_s);
    QTRY_VERIFY(barOf(window, u"Sci-fi"_s) >= 0);
}

void TestFrmStatistika::followsRevertAndSave()
{
    frmStatistika *window = openFromMenu();
    QVERIFY(window);
    auto *revert = m_run->main()->findChild<QAction *>(u"mnuVratit"_s);
    auto *save = m_run->main()->findChild<QAction *>(u"mnuUlozit"_s);
    QVERIFY(revert && save);

    // Reading the base again brings the deleted book back at once.
    m_run->dialogs().answerMessage(DialogService::Answer::Yes);
    revert->trigger();
    QCOMPARE(window->figureText(u"knihy"_s), u"6"_s);

    // Deleted again and saved at once, with no look in between: the numbers
    // follow the save, and the deleted book stays out of the bar's books.
    m_run->clickRow(m_run->rowOfTitle(u"Zapomenutá"_s));
    m_run->dialogs().answerMessage(DialogService::Answer::Yes);
    auto *tools = m_run->list()->findChild<QToolBar *>(u"toolKniha"_s);
    QTest::mouseClick(tools->widgetForAction(tools->actions().at(1)), Qt::LeftButton);
    save->trigger();
    QCOMPARE(m_run->savedBooks().size(), 5);
    QTRY_COMPARE(window->figureText(u"knihy"_s), u"5"_s);
    clickTab(window, 4);
    clickBar(window, barOf(window, u"Čapek Karel"_s));
    Records listed = m_run->shell().bookList().listedBooks();
    std::sort(listed.begin(), listed.end());
    QCOMPARE(listed, (Records{0, 1, 5}));
}

void TestFrmStatistika::savesTheShownChart_data()
{
    QTest::addColumn<bool>("writable");
    QTest::newRow("written") << true;
    QTest::newRow("folder missing") << false;
}

void TestFrmStatistika::savesTheShownChart()
{
    QFETCH(bool, writable);
    frmStatistika *window = openFromMenu();
    QVERIFY(window);
    clickTab(window, 4);
    // No suffix typed: the picture still gets its ".png".
    const QString typed = writable ? m_run->outside(u"autori"_s) : m_run->outside(u"nic/autori"_s);
    m_run->dialogs().answerFile(typed);
    if (!writable)
        m_run->dialogs().answerMessage(DialogService::Answer::Ok);
    auto *save = window->findChild<QPushButton *>(u"cmdUlozitGraf"_s);
    QVERIFY(save);
    QTest::mouseClick(save, Qt::LeftButton);

    const QString file = typed + u".png"_s;
    QCOMPARE(QFileInfo::exists(file), writable);
    if (writable) {
        const QImage picture(file);
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.size(), window->chartView()->size() * window->chartView()->devicePixelRatio());
    } else {
        QVERIFY(m_run->dialogs().last().text.startsWith(u"Graf se nepodařilo uložit do souboru"_s));
    }
}

QTEST_MAIN(TestFrmStatistika)
#include "test_frmstatistika.moc"
