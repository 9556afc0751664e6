#pragma once

#include "shell/ToolWindow.h"

#include <QString>
#include <QVector>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;
class QTreeView;
class RecordListModel;
class Shell;

// The book list: the author selector and the books of the working set, one
// row per book carrying its record index.
class frmSeznam final : public ToolWindow {
    Q_OBJECT

public:
    frmSeznam(Shell &shell, QWidget *parent = nullptr);
    ~frmSeznam() override;

    // Refills the list for the selector and selects the first row.
    void FillBookList();
    // Adds a new book and shows it.
    void cmdPridat();
    // Deletes the selected book.
    void cmdSmazat();
    // Rebuilds the author selector, the book window's author box and the
    // author index window's list.
    void MakeAuthorIndex();

    // Rows: each carries a record index; they stay sorted by title.
    void setRows(const QVector<int> &records);
    void clearRows();
    int addRow(int record);
    int rowCount() const;
    bool selectFirstRow();
    bool selectRecord(int record);
    int selectedRecord() const; // -1 when no row is selected
    RecordListModel *model() const { return m_model; }
    QTreeView *list() const { return m_list; }
    QComboBox *authorSelector() const { return m_selector; }

    // The two panels of the status bar, written by the main window's refresh.
    void setStatusTexts(const QString &changed, const QString &count);
    QString statusText(int panel) const;

private:
    Shell &m_shell;
    QComboBox *m_selector = nullptr;
    QCheckBox *m_multiAdd = nullptr;
    QToolBar *m_tools = nullptr;
    QTreeView *m_list = nullptr;
    RecordListModel *m_model = nullptr;
    QStatusBar *m_status = nullptr;
    QLabel *m_changedPanel = nullptr;
    QLabel *m_countPanel = nullptr;
};
