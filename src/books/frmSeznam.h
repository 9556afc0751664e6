#pragma once

#include "shell/ToolWindow.h"

#include <QString>
#include <QVector>

class BookListModel;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QStatusBar;
class QStringListModel;
class QToolBar;
class QToolButton;
class QTreeView;
class Shell;
class frmNovaZIsbn;

// The book list: the author selector and the books of the working set, one
// row per book carrying its record index. Adding and deleting books and
// building the author index start here.
class frmSeznam final : public ToolWindow {
    Q_OBJECT

public:
    static constexpr int WidthTwips = 3000;
    static constexpr int MinHeightTwips = 2500;
    // The list is as high as the window less this.
    static constexpr int ListMarginTwips = 2055;

    frmSeznam(Shell &shell, QWidget *parent = nullptr);
    ~frmSeznam() override;

    // Refills the list for the selector and selects the first row, which the
    // book window then shows.
    void FillBookList();
    // Adds a new book ("Nový záznam") and shows it.
    void cmdPridat();
    // Deletes the selected book, asking first when the options say so.
    void cmdSmazat();
    // Rebuilds the author selector, the book window's author box and the
    // author index window's list.
    void MakeAuthorIndex();
    // "..": shows the author index window beside the selector.
    void cmdListuj();
    // "Nová kniha z ISBN" (Ctrl+I): the box that adds books by their ISBN.
    void cmdNovaZIsbn();
    frmNovaZIsbn *isbnEntry() const { return m_isbnEntry; }

    // Selects an entry of the author selector (0 = all authors) and reacts
    // as to the user's pick: the list is refilled and its first book shown.
    void selectAuthorPosition(int position);
    // Writes a text into the selector that is none of its entries (the
    // search's caption); the list is not refilled.
    void setSelectorText(const QString &text);

    // Rows: each carries a record index; they stay sorted by title.
    void setRows(const QVector<int> &records);
    void clearRows();
    int addRow(int record);
    int rowCount() const;
    bool selectFirstRow();
    bool selectRecord(int record);
    int selectedRecord() const; // -1 when no row is selected
    int selectedRow() const;
    // The text of a record's row, for an edited title; it keeps its place.
    void setRecordText(int record, const QString &text);
    // A finished title edit: the record's row moves to its sorted place,
    // stays selected and is scrolled into view.
    void placeRecord(int record);
    // A book's new author joins the selector, the book window's author box
    // and the author index at its sorted place; the selector keeps its choice.
    void addAuthorName(const QString &name);
    BookListModel *model() const { return m_model; }
    QTreeView *list() const { return m_list; }
    QComboBox *authorSelector() const { return m_selector; }
    QCheckBox *multiAddBox() const { return m_multiAdd; }
    QMenu *popupMenu() const { return m_menu; }

    // The two panels of the status bar, written by the main window's refresh.
    void setStatusTexts(const QString &changed, const QString &count);
    QString statusText(int panel) const;

protected:
    void layoutContent() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onSelectorIndexChanged(int index);
    void onSelectorActivated(int index);
    void reactToSelector();
    void showBook();
    // Any change of the selection, the current row or the rows: the book
    // window shows the selected book, or none when no row is selected.
    void followSelection();

    Shell &m_shell;
    QLabel *m_authorLabel = nullptr;
    QComboBox *m_selector = nullptr;
    QStringListModel *m_selectorModel = nullptr;
    QToolButton *m_browse = nullptr;
    QLabel *m_listLabel = nullptr;
    QCheckBox *m_multiAdd = nullptr;
    QToolBar *m_tools = nullptr;
    QTreeView *m_list = nullptr;
    BookListModel *m_model = nullptr;
    QStatusBar *m_status = nullptr;
    QLabel *m_changedPanel = nullptr;
    QLabel *m_countPanel = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_deleteAction = nullptr;
    frmNovaZIsbn *m_isbnEntry = nullptr;
    // A pick of the selector that changed its position has been handled by
    // the change itself; the activation that follows it does nothing.
    bool m_pickHandled = false;
};
