#include "ui/stats/frmStatistika.h"

#include "core/stats/StatisticsView.h"
#include "core/storage/AppState.h"
#include "ui/shell/BookListOperations.h"
#include "ui/shell/BookWindowOperations.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/EditHistory.h"
#include "ui/shell/ProgressReporter.h"
#include "ui/shell/Shell.h"
#include "ui/shell/ToolWindow.h"
#include "ui/shell/ToolWindows.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QSet>
#include <QStandardPaths>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace {

// Room for one bar of a horizontal chart, and for its title and axis.
constexpr int BarHeight = 24;
constexpr int ChartFrameHeight = 110;
// Bars of a vertical chart from which their names are written upright.
constexpr int UprightNamesFrom = 8;
// A count waits for a running load, save or index build to end.
constexpr int BusyWaitMilliseconds = 200;
// The longest a count waits after a change, however long counting takes.
constexpr int MaxWaitMilliseconds = 5000;
// Counting takes at most this share of the time (one twentieth).
constexpr int CountShare = 20;

bool sameStatistics(const BaseStatistics &a, const BaseStatistics &b)
{
    return a.books == b.books && a.writers == b.writers && a.authors == b.authors && a.pages == b.pages
           && a.withCover == b.withCover && a.rated == b.rated && a.averageRating == b.averageRating
           && a.byGenre == b.byGenre && a.byLanguage == b.byLanguage && a.byDecade == b.byDecade
           && a.byRating == b.byRating && a.topAuthors == b.topAuthors && a.topPublishers == b.topPublishers;
}

} // namespace

frmStatistika::frmStatistika(Shell &shell, QWidget *parent) : QWidget(parent, Qt::Window), m_shell(shell)
{
    setObjectName(QStringLiteral("frmStatistika"));
    setWindowTitle(QStringLiteral("Statistika"));
    resize(760, 620);

    auto *numbers = new QGridLayout;
    const QVector<StatisticsView::Figure> figures = StatisticsView::figures({});
    for (int i = 0; i < figures.size(); ++i) {
        // Two columns of label and value with a gap between them.
        const int row = i % 4;
        const int column = (i / 4) * 3;
        numbers->addWidget(new QLabel(figures[i].label + u':', this), row, column);
        auto *value = new QLabel(this);
        value->setObjectName(QStringLiteral("lbl_") + figures[i].key);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        numbers->addWidget(value, row, column + 1);
        m_figures.insert(figures[i].key, value);
    }
    numbers->setColumnMinimumWidth(2, 40);
    numbers->setColumnStretch(5, 1);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tabGrafy"));
    m_tabs->setExpanding(false);
    for (const StatisticsView::Chart &chart : StatisticsView::charts())
        m_tabs->addTab(chart.tab);

    m_view = new QChartView(this);
    m_view->setObjectName(QStringLiteral("grafStatistiky"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setMinimumHeight(320);
    // A chart of many bars grows downwards and the area scrolls.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("oblastGrafu"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidget(m_view);

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("lblPoznamka"));
    m_note->setWordWrap(true);

    m_save = new QPushButton(QStringLiteral("&Uložit graf…"), this);
    m_save->setObjectName(QStringLiteral("cmdUlozitGraf"));
    auto *close = new QPushButton(QStringLiteral("&Zavřít"), this);
    close->setObjectName(QStringLiteral("cmdZavrit"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_note, 1);
    buttons->addWidget(m_save);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(numbers);
    layout->addWidget(m_tabs);
    layout->addWidget(m_scroll, 1);
    layout->addLayout(buttons);

    connect(m_tabs, &QTabBar::currentChanged, this, [this] { showChart(); });
    connect(m_save, &QPushButton::clicked, this, &frmStatistika::cmdUlozitGraf);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    // Edits, undos and another base show in the numbers while the window is
    // open: every change of the records is announced, and the numbers are
    // counted again soon after it.
    m_recount = new QTimer(this);
    m_recount->setSingleShot(true);
    connect(m_recount, &QTimer::timeout, this, &frmStatistika::refresh);
    EditHistory &history = m_shell.history();
    connect(&history, &EditHistory::recordsChanged, this, &frmStatistika::countAgainSoon);
    connect(&history, &EditHistory::changed, this, &frmStatistika::countAgainSoon);
}

frmStatistika::~frmStatistika() = default;

void frmStatistika::countAgainSoon()
{
    // A hidden window counts when it is shown; changes in a row are one count.
    if (!isVisible() || m_recount->isActive())
        return;
    // A long count waits the longer, so counting takes no more than a
    // twentieth of the time while the user types.
    m_recount->start(int(std::min<qint64>(MaxWaitMilliseconds, CountShare * m_countMilliseconds)));
}

void frmStatistika::refresh()
{
    // A load, save or index build shows its progress and lets timers and
    // events run: the records are not counted halfway, but once it is over.
    if (m_shell.progress().isActive() || m_shell.state().IndexBuilding) {
        if (isVisible())
            m_recount->start(BusyWaitMilliseconds);
        return;
    }
    m_recount->stop();
    const BaseState &base = m_shell.state().base;
    QElapsedTimer counting;
    counting.start();
    BaseStatistics stats = base.isOpen ? BaseStatistics::of(base) : BaseStatistics();
    m_countMilliseconds = counting.elapsed();
    if (m_counted && sameStatistics(stats, m_stats))
        return;
    m_stats = std::move(stats);
    m_counted = true;
    showFigures();
    showChart();
}

void frmStatistika::showFigures()
{
    for (const StatisticsView::Figure &figure : StatisticsView::figures(m_stats))
        m_figures.value(figure.key)->setText(figure.value);
}

int frmStatistika::currentChart() const
{
    return m_tabs->currentIndex();
}

void frmStatistika::setCurrentChart(int index)
{
    m_tabs->setCurrentIndex(index);
}

QString frmStatistika::figureText(const QString &key) const
{
    const QLabel *label = m_figures.value(key);
    return label ? label->text() : QString();
}

void frmStatistika::showChart()
{
    const StatisticsView::Chart &chart = StatisticsView::charts().at(std::max(0, currentChart()));
    const BaseStatistics::Table &table = m_stats.*chart.table;
    m_barRows = StatisticsView::shownRows(table);
    // Horizontal bars are drawn from the bottom up: reversed, the first row
    // of the table stands at the top.
    if (chart.horizontal)
        std::reverse(m_barRows.begin(), m_barRows.end());

    auto *bars = new QBarSet(QStringLiteral("Knihy"));
    QStringList categories;
    QSet<QString> used;
    int most = 0;
    for (int row : m_barRows) {
        const BaseStatistics::Row &entry = table.rows.at(row);
        *bars << entry.books;
        most = std::max(most, entry.books);
        // The axis needs distinct names; two rows never share one but a
        // genre may be called "(neuvedeno)" too.
        QString name = entry.name;
        while (used.contains(name))
            name += QChar(0x200B);
        used.insert(name);
        categories << name;
    }
    QAbstractBarSeries *series = chart.horizontal ? static_cast<QAbstractBarSeries *>(new QHorizontalBarSeries)
                                                  : static_cast<QAbstractBarSeries *>(new QBarSeries);
    series->append(bars);
    connect(bars, &QBarSet::clicked, this, &frmStatistika::showBooksOfBar);

    auto *drawn = new QChart;
    drawn->setTitle(chart.title);
    drawn->legend()->hide();
    drawn->setAnimationOptions(QChart::NoAnimation);
    drawn->addSeries(series);
    // Each bar's number beside it (after the chart's theme was applied).
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsFormat(QStringLiteral("@value"));
    bars->setLabelColor(palette().color(QPalette::WindowText));
    auto *names = new QBarCategoryAxis(drawn);
    names->append(categories);
    // Many decades side by side: their names stand upright to stay whole.
    if (!chart.horizontal && categories.size() > UprightNamesFrom)
        names->setLabelsAngle(-90);
    auto *counts = new QValueAxis(drawn);
    counts->setLabelFormat(QStringLiteral("%d"));
    // Room above the longest bar for its number.
    counts->setRange(0, std::max(1, most + most / 8 + 1));
    counts->applyNiceNumbers();
    counts->setTitleText(QStringLiteral("knih"));
    drawn->addAxis(names, chart.horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    drawn->addAxis(counts, chart.horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(names);
    series->attachAxis(counts);

    QChart *old = m_view->chart();
    m_view->setChart(drawn);
    delete old;
    m_view->setMinimumHeight(chart.horizontal ? std::max(320, ChartFrameHeight + BarHeight * int(m_barRows.size()))
                                              : 320);

    const AppState &state = m_shell.state();
    if (!state.base.isOpen)
        m_note->setText(QStringLiteral("Není otevřená žádná báze."));
    else if (table.rows.isEmpty())
        m_note->setText(QStringLiteral("V bázi nejsou žádné knihy, které by graf počítal."));
    else if (table.rows.size() > m_barRows.size())
        m_note->setText(QStringLiteral("Graf ukazuje %1 položek s nejvíce knihami z %2. "
                                       "Klepnutím na pruh ukážete jeho knihy v seznamu knih.")
                            .arg(m_barRows.size())
                            .arg(StatisticsView::czechNumber(table.rows.size())));
    else
        m_note->setText(QStringLiteral("Klepnutím na pruh ukážete jeho knihy v seznamu knih."));
    m_save->setEnabled(!table.rows.isEmpty());
}

void frmStatistika::showBooksOfBar(int bar)
{
    AppState &state = m_shell.state();
    if (!state.base.isOpen || bar < 0 || bar >= m_barRows.size())
        return;
    const StatisticsView::Chart &chart = StatisticsView::charts().at(currentChart());
    const BaseStatistics::Table &table = m_stats.*chart.table;
    const BaseStatistics::Row row = table.rows.at(m_barRows.at(bar));
    // Counted afresh from the records: the books as they are now, deleted
    // ones never among them. Record order, so a binary search finds them.
    const QVector<int> books = BaseStatistics::booksOf(state.base, table, row);

    BookListOperations &bookList = m_shell.bookList();
    // The list narrows from every book, not from the author or search
    // result it happened to show.
    if (!bookList.authorIndexEntries().isEmpty())
        bookList.listAllBooks();
    bookList.narrowBookList(StatisticsView::caption(chart, row), [&books](int record) {
        return std::binary_search(books.begin(), books.end(), record);
    });
    if (bookList.listedBookCount().value_or(0) > 0) {
        bookList.selectListedRow(0);
        m_shell.bookWindow().followBookList();
    }
    ToolWindows &frame = m_shell.windows();
    frame.setToggle(ToolWindows::BookList, true);
    ToolWindow *list = frame.window(ToolWindows::BookList);
    list->raise();
    list->activateWindow();
}

void frmStatistika::cmdUlozitGraf()
{
    const StatisticsView::Chart &chart = StatisticsView::charts().at(currentChart());
    QString folder = m_lastFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString proposed = QDir(folder).filePath(chart.title + QStringLiteral(".png"));
    DialogService &dialogs = m_shell.dialogs();
    QString path = dialogs.saveFileName(QStringLiteral("Uložit graf jako…"), QStringLiteral("Obrázek PNG|*.png"),
                                        proposed);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".png");
    m_lastFolder = QFileInfo(path).absolutePath();

    // Written aside and put in place at the end: a failed write leaves an
    // older picture of that name as it was.
    const QImage picture = m_view->grab().toImage();
    QSaveFile file(path);
    const bool written =
            file.open(QIODevice::WriteOnly) && picture.save(&file, "PNG") && file.commit();
    if (!written)
        dialogs.message(QStringLiteral("Graf se nepodařilo uložit do souboru „%1“.\n"
                                       "Zkontrolujte, zda složka existuje a lze do ní zapisovat.")
                                .arg(QDir::toNativeSeparators(path)),
                        QStringLiteral("Chyba"), DialogService::Icon::Error);
}

void frmStatistika::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}

void frmStatistika::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_recount->stop();
}

void frmStatistika::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Back from editing in another window: the numbers follow the edits.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refresh();
}
