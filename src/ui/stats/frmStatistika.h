#pragma once

#include "core/stats/BaseStatistics.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <QWidget>

class QChart;
class QChartView;
class QLabel;
class QPushButton;
class QScrollArea;
class QTabBar;
class QTimer;
class Shell;

// "Statistika": the numbers of the open base at a glance and one chart at a
// time over its books (by genre, language, decade, rating, the authors and
// publishers with the most books). A click on a bar narrows the book list
// to the books behind it; "Uložit graf…" writes the shown chart as PNG. The
// numbers are worked out anew when the window is shown or activated and
// whenever the records change (an edit, an undo, another base).
class frmStatistika final : public QWidget {
    Q_OBJECT

public:
    explicit frmStatistika(Shell &shell, QWidget *parent = nullptr);
    ~frmStatistika() override;

    // Works the numbers out from the open base and shows them; the chart is
    // drawn again only when something it shows changed.
    void refresh();
    const BaseStatistics &statistics() const { return m_stats; }

    // The chart shown (an index into StatisticsView::charts()).
    int currentChart() const;
    void setCurrentChart(int index);
    QChartView *chartView() const { return m_view; }
    // The table rows of the shown chart's bars, bar by bar as the series
    // holds them.
    const QVector<int> &barRows() const { return m_barRows; }
    // The text a figure shows, by its key (StatisticsView::Figure::key).
    QString figureText(const QString &key) const;

    // The books behind a bar of the shown chart in the book list.
    void showBooksOfBar(int bar);
    void cmdUlozitGraf();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Records changed or another base came: counts again once the changes
    // of the moment are over.
    void countAgainSoon();
    void showFigures();
    void showChart();

    Shell &m_shell;
    BaseStatistics m_stats;
    bool m_counted = false;
    QHash<QString, QLabel *> m_figures;
    QTabBar *m_tabs = nullptr;
    QScrollArea *m_scroll = nullptr;
    QChartView *m_view = nullptr;
    QLabel *m_note = nullptr;
    QPushButton *m_save = nullptr;
    QTimer *m_recount = nullptr;
    qint64 m_countMilliseconds = 0; // how long the last count took
    QVector<int> m_barRows;
    QString m_lastFolder;
};
