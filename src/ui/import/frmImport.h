#pragma once

#include "core/import/BookImport.h"
#include "core/import/ImportSource.h"

#include <QDialog>
#include <QHash>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class Shell;

// "Importovat knihy": the wizard that brings books from a file into the open
// base. File → what was recognised, with the first rows as they will be
// stored and a drop-down per CSV column for its item → what to do with
// duplicates → progress with "Storno" → summary. The whole import is one
// step of the edit history; a cancel leaves the base as it was. While it
// runs it is the only window that takes input.
class frmImport final : public QDialog {
    Q_OBJECT

public:
    enum Page { FilePage, RecognisedPage, DuplicatesPage, ProgressPage, SummaryPage };

    explicit frmImport(Shell &shell, QWidget *parent = nullptr);
    ~frmImport() override;

    int currentPage() const;
    const ImportSummary &summary() const { return m_summary; }

    void cmdVybrat();
    void cmdDalsi();
    void cmdZpet();
    void cmdStorno();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildFilePage();
    QWidget *buildRecognisedPage();
    QWidget *buildDuplicatesPage();
    QWidget *buildProgressPage();
    QWidget *buildSummaryPage();
    void showPage(Page page);

    // Reads the chosen file; false after telling the user why it cannot.
    bool readFile();
    void fillColumns();
    void columnChosen(int column, int index);
    void showPreview();
    void runImport();

    Shell &m_shell;
    QStackedWidget *m_pages = nullptr;
    QLineEdit *m_file = nullptr;
    QLabel *m_recognised = nullptr;
    QTableWidget *m_columns = nullptr;
    QTableWidget *m_preview = nullptr;
    QRadioButton *m_skip = nullptr;
    QRadioButton *m_add = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_progressText = nullptr;
    QPlainTextEdit *m_summaryText = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_cancel = nullptr;

    ImportSource::Request m_request;
    ImportSource::Result m_source;
    ImportSummary m_summary;
    bool m_running = false;
    bool m_cancelRequested = false;
};
