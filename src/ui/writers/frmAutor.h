#pragma once

#include "ui/shell/ToolWindow.h"
#include "ui/shell/WriterWindowOperations.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QVector>

#include <memory>

class NoteEdit;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QModelIndex;
class QPushButton;
class QToolBar;
class QToolButton;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class RecordListModel;
class Shell;
struct WriterRecord;

// The writer database window: the writer list with its folding panel, the
// selected writer's life dates, note, titles and photo, and the commands on
// them.
class frmAutor final : public ToolWindow {
    Q_OBJECT

public:
    // Window and panel sizes, in twips.
    static constexpr int WidthTwips = 3795;
    static constexpr int MinHeightTwips = 2500;
    static constexpr int PanelCollapsedTwips = 495;
    static constexpr int PanelExpandedTwips = 3615;
    // Above this many entries of the book list's author selector (its
    // all-authors entry counted) the update asks before it starts.
    static constexpr int ManyAuthorsEntries = 250;

    // What showOrOfferWriter does when the writer list is empty.
    using NoWriters = WriterWindowOperations::NoWriters;

    frmAutor(Shell &shell, QWidget *parent = nullptr);
    ~frmAutor() override;

    // The way other windows reach an author's writer record: selects the
    // writer-list row whose text equals the author ignoring case, shows it
    // and shows the window; with no such row it offers to add the writer
    // (AddWriter with the author as the proposed name). Returns true when a
    // writer is shown at the end.
    bool showOrOfferWriter(const QString &author, NoWriters whenEmpty = NoWriters::Announce);

    // Shows the selected writer; the caller has selected its row and put
    // the row's text into the name box. Every change of the list's current
    // row shows its writer by itself, so the window never shows one writer
    // while the list has another selected.
    void ShowWriter();
    // Asks for a new writer's name, proposing `defaultName`, and adds it.
    void AddWriter(const QString &defaultName = {});
    // Deletes the selected writer.
    void DeleteWriter();
    // Adds the selected writer's book titles from the book records and
    // refills the title list.
    void FillWriterBooks();
    // Creates the writers missing for the authors of the book list's author
    // selector and fills every author's titles.
    void UpdateWritersFromBooks();
    // The toolbar's "Aktualizovat z databáze": the author index first.
    void updateFromBooks();

    // Titles: add by hand, delete the selected one, refill with a message,
    // find the selected title's book in the book list.
    void cmdPridat();
    void cmdDelete();
    void refreshTitles();
    void cmdZobrazKnihu();

    // Photo: choose, remove, show enlarged.
    void cmdZmenitObrazek();
    void cmdSmazat();
    void cmdDetail();

    // Opens the writer-list panel when it is folded, folds it otherwise.
    void cmdRamec();
    int panelHeightTwips() const;

    // Writers written back by an undo or a redo: their rows come and go with
    // their deletion, and with `select` the first live one is selected; the
    // window shows its writer anew.
    void showChangedWriters(const QVector<int> &records, bool select);

    // Writer list rows: each carries a writer's record index, sorted by name.
    void setWriterRows(const QVector<int> &records);
    int writerRowCount() const;
    // Selects the first row and puts its text into the name box.
    bool selectFirstWriter();
    int selectedWriter() const; // -1 when none
    // The writer the window shows, whom every edit of its boxes, titles
    // and photo goes to; -1 when it shows none.
    int shownWriter() const { return m_shownRecord; }
    RecordListModel *writerModel() const { return m_model; }
    QLineEdit *nameBox() const { return m_name; }
    QTreeView *writerList() const { return m_list; }
    QTreeWidget *titleList() const { return m_titles; }
    // The picture the preview shows (null when it shows none).
    const QImage &previewPicture() const { return m_picture; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void placeControls();
    void setPanelHeight(int twips);

    // True while a writer is shown: a name in the box, rows in the list.
    bool hasWriter() const;
    // The shown writer's record; nullptr when none is shown.
    WriterRecord *shownRecord();
    // The record of a writer shown when a command began, as long as it is
    // still the one shown (a dialog may have let the user pick another).
    WriterRecord *stillShown(int record);
    // Every change of the shown writer's record goes into the edit history
    // (which marks the base modified, so closing asks), measured against the
    // record as it was shown. Typing in one box (`typingKey` >= 0) is one
    // step until the box loses the focus.
    void recordChanged(int typingKey = -1);
    // The shown writer's record as it is now: what the next change is measured against.
    void rememberShown();
    void selectRow(int row);
    void onCurrentRowChanged(const QModelIndex &current);
    void onRowsReset();
    void showNoWriter();
    void fillTitleList(const WriterRecord &writer, bool selectFirst);
    bool showPhoto(const WriterRecord &writer);
    void setPreview(const QImage &picture);
    int addWriterRow(int record, const QString &text);
    int rowOfText(const QString &text) const;

    void onLifeDatesChanged();
    void onNoteChanged();
    void onTitleEdited(QTreeWidgetItem *item);
    // Stores a title into a slot of the shown writer; false when none is shown.
    bool storeTitle(int slot, QStringView title);
    void showTitleMenu(const QPoint &at);

    Shell &m_shell;
    // Rows whose text differs from their record's stored name: a name typed
    // longer than the field shows whole until the base is loaded again.
    QHash<int, QString> m_rowTexts;

    QLabel *m_nameLabel = nullptr;
    QWidget *m_panel = nullptr;
    QLineEdit *m_name = nullptr;
    QToolButton *m_panelButton = nullptr;
    QTreeView *m_list = nullptr;
    RecordListModel *m_model = nullptr;
    QToolBar *m_writerTools = nullptr;
    QLabel *m_datesLabel = nullptr;
    QLineEdit *m_lifeDates = nullptr;
    QGroupBox *m_titlesFrame = nullptr;
    QToolBar *m_titleTools = nullptr;
    QTreeWidget *m_titles = nullptr;
    QMenu *m_titleMenu = nullptr;
    QGroupBox *m_noteFrame = nullptr;
    NoteEdit *m_note = nullptr;
    QLabel *m_previewBack = nullptr;
    QLabel *m_preview = nullptr;
    QLabel *m_notFound = nullptr;
    QPushButton *m_detail = nullptr;
    QPushButton *m_change = nullptr;
    QPushButton *m_removePhoto = nullptr;
    QImage m_picture;
    int m_shownRecord = -1;
    // The shown writer's record as shown or as last recorded.
    std::unique_ptr<WriterRecord> m_shownBefore;
    int m_panelTwips = PanelCollapsedTwips;
    // Set while the window fills its own boxes and lists, so their change
    // reactions store nothing into the record.
    bool m_filling = false;

    // Offers the edit commands and boxes only while the base may be written.
    void applyAccess();
};
