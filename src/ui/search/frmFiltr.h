#pragma once

#include "core/books/VisibleItemLists.h"
#include "ui/shell/ToolWindow.h"

#include <QKeySequence>
#include <QList>
#include <QVector>

class FilterTableModel;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolBar;
class QTreeView;
class Shell;
struct RecordsChanged;

// The filter centre: a table of books copied from the book list, sorted by
// any column, in which books are hidden or deleted in bulk and from which
// the export wizard (made by the program's windows) writes its file.
class frmFiltr final : public ToolWindow {
    Q_OBJECT

public:
    static constexpr int MinSideTwips = 4000;
    static constexpr int RefreshIntervalMs = 1000;

    frmFiltr(Shell &shell, QWidget *parent = nullptr);
    ~frmFiltr() override;

    // Rebuilds the column headers (from ApplyVisibleItems); the rows stay.
    void setColumns(const QVector<FilterColumn> &columns);
    // Another base was opened: the rows kept from the one before name no
    // record of it any more and show empty until the next new list.
    void baseReplaced();
    // A base is about to be read: the same one again keeps the table.
    void baseOpening();

    // Copies the book list's rows into the table; with skipListed a book
    // that already has a row is passed over.
    void FillFilter(bool skipListed);

    // The row commands.
    void mnuNewAktual();
    void mnuAddAktual();
    void mnuAktualControl();
    void mnuHide();
    void mnuDelete();
    void mnuShowMemo();
    void mnuShowAutor();
    void mnuSelectAll();
    void mnuInvert();
    // The toolbar's "Uložit seznam (Export)".
    void cmdExport();
    // "Tisk…" and "Uložit jako PDF…": the table as shown, on paper or in a PDF.
    void mnuTisk();
    void mnuUlozitPdf();
    // "smazat": empties the table; the counts stay.
    void Command1();

    // A click on a column header: that column, the other order.
    void headerClicked(int column);
    // Selects the first row whose first column begins with the text.
    void quickSearch(const QString &text);

    FilterTableModel *model() const { return m_model; }
    QTreeView *table() const { return m_table; }
    QMenu *popupMenu() const { return m_popup; }
    QToolBar *toolBar() const { return m_tools; }
    QLineEdit *quickSearchBox() const { return m_quickSearch; }
    // Status panel 1 (the total), 2 (the hidden count) or 3 (the selected rows).
    QString statusText(int panel) const;
    // The selected rows in display order.
    QList<int> selectedRows() const;

protected:
    void layoutContent() override;

private:
    enum class FillMode { New, Add, Update };
    void fill(FillMode mode);
    void buildToolBar();
    void buildPopupMenu();
    QAction *menuAction(const QString &name, const QString &text, const QKeySequence &shortcut,
                        void (frmFiltr::*command)());
    // The row a command on one book works on: the current row when it is
    // selected, else the first selected one; -1 when none is.
    int commandRow() const;
    void showSortPicture();
    void refreshHiddenPanel();
    // The total after rows left the table or came back.
    void followRowCount();
    void showSelectedCount();
    // Books changed under the table (an undo, a redo, a fill): deleted ones
    // leave it, the others show their texts anew.
    void showChangedBooks(const RecordsChanged &change);

    Shell &m_shell;
    FilterTableModel *m_model = nullptr;
    QToolBar *m_tools = nullptr;
    QPushButton *m_clear = nullptr;
    QLineEdit *m_quickSearch = nullptr;
    QTreeView *m_table = nullptr;
    QStatusBar *m_status = nullptr;
    QLabel *m_totalPanel = nullptr;
    QLabel *m_hiddenPanel = nullptr;
    QLabel *m_selectedPanel = nullptr;
    int m_total = 0;          // what "Celkem" says
    int m_countedRows = 0;    // the rows when the total last followed them
    bool m_keepTotal = false; // rows hidden, emptied or filled leave the total as it is
    QTimer *m_timer = nullptr;
    QMenu *m_popup = nullptr;
    bool m_sortedByUser = false; // a header was clicked since the last rebuild
};
