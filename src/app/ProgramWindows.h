#pragma once

#include "ui/shell/BookListOperations.h"
#include "ui/shell/BookWindowOperations.h"
#include "ui/shell/FrameOperations.h"
#include "ui/shell/WriterWindowOperations.h"

#include <QObject>
#include <QPointer>

class Shell;
class ToolWindow;
class frmAutor;
class frmAutorList;
class frmDuplicity;
class frmExport;
class frmImport;
class frmFiltr;
class frmHledat;
class frmKniha;
class frmNew;
class frmSeznam;
class frmStatistika;
class frmVlastnosti;
class frmVypujcky;

// The only code that knows every window of the program. It registers the
// tool windows' factories with the frame, wires the facts one window
// announces to the windows that act on them, and implements the operations
// by which the windows reach each other, forwarding to each window's own
// code in the order the program has always used. Operations that fan out
// over several windows live here, each in one function.
class ProgramWindows final : public QObject,
                             public BookListOperations,
                             public BookWindowOperations,
                             public WriterWindowOperations,
                             public FrameOperations {
    Q_OBJECT

public:
    explicit ProgramWindows(Shell &shell);
    ~ProgramWindows() override;

    // Each window, made on first use.
    frmSeznam *seznam();
    frmKniha *kniha();
    frmAutor *autor();
    frmHledat *hledat();
    frmFiltr *filtr();
    frmAutorList *autorList();
    frmExport *exportWizard();
    frmVypujcky *vypujcky();
    // The base's own windows while they are open.
    frmNew *newBaseWizard() const;
    frmVlastnosti *baseProperties() const;
    // The statistics window once it was opened.
    frmStatistika *statistics() const;
    // The duplicate search once it was opened.
    frmDuplicity *duplicates() const;

    // BookListOperations
    void MakeAuthorIndex() override;
    int selectedBook() override;
    void revealSelectedBook() override;
    QVector<int> listedBooks() override;
    QStringList listedTitles() override;
    std::optional<int> listedBookCount() override;
    void setBookListStatus(const QString &changed, const QString &count) override;
    void selectListedRow(int row) override;
    void appendBooks(const QVector<int> &records) override;
    void FillBookList() override;
    void listAllBooks() override;
    void selectAuthorPosition(int position) override;
    QStringList authorIndexEntries() override;
    void narrowBookList(const QString &caption, const std::function<bool(int record)> &keep) override;
    void showIsbnEntry() override;
    void showBookTitle(int record, const QString &title) override;
    void placeBook(int record) override;
    void addAuthorName(const QString &name) override;
    void showAuthorIndex(int leftTwips, int topTwips) override;

    // BookWindowOperations
    void startTypingTitle() override;
    void ShowBook() override;
    void followBookList() override;
    TypedBookTexts typedBookTexts() override;
    bool showBookRecord(int record) override;

    // WriterWindowOperations
    int writerCount() override;
    bool showOrOfferWriter(const QString &author, NoWriters whenEmpty = NoWriters::Announce) override;

    // FrameOperations
    bool ReadBaseFiles(const std::function<bool()> &readRecordFiles) override;
    void showFirstRecords() override;
    void ApplyVisibleItems() override;
    void showDropLists() override;
    void dropDeletedFromFilter() override;
    void showExportWizard() override;
    void showImportWizard() override;
    void showNewBaseWizard() override;
    void showBaseProperties() override;
    void showStatistics() override;
    void showDuplicates() override;
    void showLookupSources(QWidget *parent) override;
    void showPicture(const QImage &picture, const QString &title) override;
    void lendOrReturnBook(int record) override;
    void loansChanged() override;

private:
    void registerFactories();
    // The first base opened on a day with overdue loans shows them in the
    // loans window (an option, on unless turned off).
    void showOverdueAtDayStart();
    // The book window derived new item lists: the search areas, the filter
    // columns and the export items follow them, in that order.
    void shareItemLists(const frmKniha &book);
    bool exists(int which) const;
    template <typename W>
    W *toolWindow(int which);

    Shell &m_shell;
    QPointer<frmExport> m_export;
    QPointer<frmImport> m_import;
    QPointer<frmNew> m_wizard;
    QPointer<frmVlastnosti> m_properties;
    QPointer<frmStatistika> m_statistics;
    QPointer<frmDuplicity> m_duplicates;
};
