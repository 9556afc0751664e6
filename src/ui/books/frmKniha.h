#pragma once

#include "core/books/BookWindowLayout.h"
#include "core/books/VisibleItemLists.h"
#include "ui/shell/ToolWindow.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QToolButton;
class BookLookupPanel;
class Shell;
class frmEditor;
class frmObrazek;
struct BookRecord;

// The book window: one panel per book item, laid out from the base's visible
// items; shows the book selected in the book list and writes every edit into
// its record at once. Holds the cover panel and opens the note editor and the
// picture viewer.
class frmKniha final : public ToolWindow {
    Q_OBJECT

public:
    frmKniha(Shell &shell, QWidget *parent = nullptr);
    ~frmKniha() override;

    // Shows the book list's selected book; sets EditingEnabled when it
    // succeeds, leaves it clear when it stops on the way. With no row
    // selected the window shows no book.
    void ShowBook();
    // Called on every change of the book list's selection: shows the
    // selected book unless it is the one shown.
    void followBookList();
    // In front, the title box focused with its text selected (a new book's
    // "Nový záznam" is replaced by typing).
    void startTypingTitle();
    // The record index of the book the window shows (every edit goes there),
    // -1 while it shows none.
    int shownRecord() const { return m_shownRecord; }
    // Rebuilds the window for the base's visible items and derives the
    // search areas, filter columns and export items; it then shows no book
    // and its remembered lists are empty.
    void ApplyVisibleItems();
    // Shows the remembered drop-down lists after they were read.
    void ShowDropLists();
    // Another base replaced the records: the note editor's book is gone.
    void baseReplaced() { m_noteRecord = -1; }
    // Adds a box's text to its drop-down list unless it is empty or there
    // already, ignoring case (the nine remembered boxes and the genre box).
    void SaveItemMemory(QComboBox *control);
    // The author box's entries: the author index.
    void setAuthorNames(const QStringList &names);
    // A new name at its row of the author box; the typed text stays.
    void insertAuthorName(int row, const QString &name);
    // Gives the item's input control the tab position (0 upwards); called in
    // the visible order.
    void LayoutItemPanel(int item, int position);

    // "ukaž": the writer's record of the book's author.
    void UkazAutora();
    // "test": reports every other book of the same title.
    void TestTitle();
    // "&Editace": the note editor with the note box's text.
    void EditNote();
    // "Vyhledat podle ISBN" (F3) beside the ISBN box and the box's mark.
    BookLookupPanel *isbnLookup() const { return m_isbnLookup; }

    // The cover panel: "Z&obrazit", "&Změnit", "&Smazat".
    void cmdDetail();
    void cmdZmenitObrazek();
    void cmdSmazat();

    // The item lists derived by the last ApplyVisibleItems.
    const VisibleItemLists &itemLists() const { return m_itemLists; }

    // Controls, for the other windows and the tests.
    QComboBox *authorBox() const { return m_authorBox; }
    QComboBox *genreBox() const { return m_genreBox; }
    QComboBox *languageBox() const { return m_languageBox; }
    QLineEdit *titleBox() const { return m_titleBox; }
    QPlainTextEdit *noteBox() const { return m_noteBox; }
    QFrame *panel(int item) const { return m_panels[std::size_t(item)]; }
    // The input control of an item: for the part number its first box, for
    // the cover the change button.
    QWidget *itemControl(int item) const;
    QWidget *container() const { return m_container; }
    QScrollBar *scrollBar() const { return m_scroll; }
    QLabel *coverPreview() const { return m_preview; }
    QLabel *coverMissingLabel() const { return m_missing; }
    QLabel *noCoverLabel() const { return m_noCover; }
    QLabel *coverBack() const { return m_previewBack; }
    const QImage &coverPicture() const { return m_picture; }

    // "Půjčeno: jméno, od data" for the shown book when it is lent, and the
    // button that lends or returns it.
    void showLoan();
    QLabel *loanLine() const { return m_loanLine; }
    // The due date of the shown book's loan, in the warning colour once past.
    QLabel *dueLine() const { return m_dueLine; }
    QPushButton *loanButton() const { return m_loanButton; }
    // The strip of the loan line below the items (the window grows by it).
    static constexpr int LoanStripTwips = BookWindowLayout::LoanStripHeight;

    // The picture viewer and the note editor, made on first use; the writer
    // window shows its photos in the same viewer.
    frmObrazek *pictureViewer();
    frmEditor *noteEditor();

Q_SIGNALS:
    // ApplyVisibleItems derived new item lists (for the search areas, the
    // filter columns and the export items).
    void itemListsChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void layoutContent() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPanels();
    void buildLoanStrip();
    QFrame *makePanel(int item, const QString &caption);
    QComboBox *makeCombo(int item, const QString &name, bool editable);
    QLineEdit *makeLine(int item, const QString &name);
    void resetControls();
    void applyFrame();

    // Empties every box and the cover panel: no book is shown.
    void clearShown();
    void clearCover();
    // The back of the cover box: black behind a named cover, else the
    // panel's own, with "bez obálky" for a shown book without one.
    void showCoverBack(bool named, bool withoutCover);
    // The ends of an edit of the title and of the author.
    void finishTitle();
    // A typed title that reads as the deletion mark is refused with a message.
    void refuseDeletionMarkTitle();
    void finishAuthor();
    // What a change of a control does: stores into the shown book.
    BookRecord *targetBook();
    void store(int item, const QString &text);
    void storePart();
    void storeRating(int index);

    void showCover(const BookRecord &book, bool *ok);
    // "&Ok" of the note editor: the text goes to the book it was opened for.
    void takeEditedNote(const QString &text);
    // Keeps the note box within the note field, a line break counting as
    // the two characters it takes in the record; false when nothing was cut.
    void setPreview(const QImage &picture);
    void refillCombo(QComboBox *box, const QStringList &entries);

    Shell &m_shell;
    // While set, changes of the controls are the program's own (lists being
    // refilled) and store nothing whatever EditingEnabled says.
    bool m_quiet = false;
    // The title as shown or last finished: what a refused title goes back to.
    QString m_titleBeforeTyping;
    int m_shownRecord = -1;
    int m_noteRecord = -1; // the book the note editor was opened for

    QWidget *m_container = nullptr; // picCelek
    QScrollBar *m_scroll = nullptr; // Tahlo
    std::array<QFrame *, 26> m_panels{};
    std::array<QWidget *, 26> m_controls{};
    std::array<QComboBox *, 9> m_remembered{}; // in RememberedLists order

    QLineEdit *m_titleBox = nullptr;
    QComboBox *m_authorBox = nullptr;
    QComboBox *m_genreBox = nullptr;
    QComboBox *m_languageBox = nullptr;
    QComboBox *m_ratingBox = nullptr;
    QLineEdit *m_partBox = nullptr;
    QLineEdit *m_partCountBox = nullptr;
    QPlainTextEdit *m_noteBox = nullptr;
    QLabel *m_preview = nullptr;
    QLabel *m_previewBack = nullptr;
    QLabel *m_missing = nullptr;
    QLabel *m_noCover = nullptr;
    QPushButton *m_detail = nullptr;
    QPushButton *m_change = nullptr;
    QPushButton *m_remove = nullptr;
    QWidget *m_loanStrip = nullptr;
    QLabel *m_loanLine = nullptr;
    QLabel *m_dueLine = nullptr;
    QPushButton *m_loanButton = nullptr;
    QImage m_picture;

    int m_containerWidth = 0;  // twips
    int m_containerHeight = 0; // twips
    VisibleItemLists m_itemLists;
    QVector<QWidget *> m_tabChain; // input controls in tab order
    frmObrazek *m_viewer = nullptr;
    frmEditor *m_editor = nullptr;
    BookLookupPanel *m_isbnLookup = nullptr;
};
