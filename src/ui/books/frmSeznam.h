#pragma once

#include "core/books/BookWindowLayout.h"
#include "ui/shell/ToolWindow.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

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
struct RecordsChanged;
class frmDoplnitIsbn;
class frmNovaZIsbn;

// The book list: the author selector and the books of the working set, one
// row per book carrying its record index. Adding and deleting books and
// building the author index start here.
class frmSeznam final : public ToolWindow {
    Q_OBJECT

public:
    // The width it starts with and the least it can be made.
    static constexpr int WidthTwips = BookWindowLayout::BookListWidth;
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
    // "Nová kniha" as the user asks for it: added, then its title typed over.
    void addBookToType();
    // Deletes the selected book, asking first when the options say so.
    void cmdSmazat();
    // Rebuilds the author selector, the book window's author box and the
    // author index window's list (the program's MakeAuthorIndex).
    void MakeAuthorIndex();
    // The selector's entries: all authors, then the index's names.
    void setAuthorNames(const QStringList &names);
    // The all-authors entry chosen at the end of a build, which refills nothing.
    void selectAllAuthorsWhileBuilding();
    QStringList authorEntries() const;
    // The selector's all-authors entry chosen, then the list refilled.
    void listAllAuthors();
    // "..": shows the author index window beside the selector.
    void cmdListuj();
    // "Nová kniha z ISBN" (Ctrl+I): the box that adds books by their ISBN.
    void cmdNovaZIsbn();
    frmNovaZIsbn *isbnEntry() const { return m_isbnEntry; }
    // "Doplnit knihy z ISBN": fills every book that holds only its ISBN.
    void cmdDoplnitZIsbn();
    frmDoplnitIsbn *isbnFill() const { return m_isbnFill; }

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
    // A book's new author joins the selector at its sorted place; the
    // selector keeps its choice. Returns the place among the names (the
    // other author lists insert it there), -1 when it was not added.
    int addAuthorName(const QString &name);
    // The records of the rows in display order, and the rows' texts.
    QVector<int> listedRecords() const;
    QStringList listedTitles() const;
    // Rows whose record `keep` rejects leave the list where they stand; the
    // selector shows `caption` (the list is not refilled by it).
    void narrowTo(const QString &caption, const std::function<bool(int record)> &keep);
    // Selects a row and scrolls it into view.
    void selectRowShown(int row);
    // Rows for the records appended while the list is hidden.
    void appendRows(const QVector<int> &records);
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
    // A scanned number no source answered for: a book with that ISBN and no
    // title, which marks it for "Doplnit knihy z ISBN".
    bool addBookAwaitingFilling(const QString &isbn);
    // Any change of the selection, the current row or the rows: the book
    // window shows the selected book, or none when no row is selected.
    void followSelection();
    // Books changed under the list (an undo, a redo, a fill): their rows,
    // the author lists and the book window follow, the first live one of
    // them selected and shown.
    void showChangedBooks(const RecordsChanged &change);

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
    frmDoplnitIsbn *m_isbnFill = nullptr;
    // A pick of the selector that changed its position has been handled by
    // the change itself; the activation that follows it does nothing.
    bool m_pickHandled = false;
};
