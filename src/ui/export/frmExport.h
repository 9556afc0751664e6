#pragma once

#include "core/export/ExportOptions.h"
#include "core/storage/RecordFiles.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class FilterTableModel;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class Shell;

// The export wizard: on its first page the items that become columns (an
// item may be chosen more than once), on its second the file, the title, the
// format and its options; "&Dokončit" writes the filter centre's rows, in
// their displayed order, as an HTML page, an Excel 97–2003 or 2007+ workbook
// or a CSV file. It is only ever hidden, so everything set in it stays for
// the next export.
class frmExport final : public QDialog {
    Q_OBJECT

public:
    // Opens a written file in the desktop's program for it; false when none
    // could be started.
    using FileOpener = std::function<bool(const QUrl &)>;

    static constexpr int WidthTwips = 6660;
    static constexpr int HeightTwips = 5520;

    frmExport(Shell &shell, const FilterTableModel &rows, QWidget *parent = nullptr);
    ~frmExport() override;

    // The file formats, in the order the wizard offers them.
    enum class Format { Html, Xls, Csv, Xlsx };

    // The items to choose from (from ApplyVisibleItems); the chosen ones stay
    // chosen and stay offered, so an item can give two columns.
    void setAvailableItems(const QStringList &names);
    QStringList availableItems() const;
    QStringList chosenItems() const;

    // Shows the wizard beside the other windows, on the page it was left on.
    // A table longer than an Excel 97–2003 sheet holds picks the 2007+
    // workbook, unless the user chose a format that holds it himself.
    void showWizard();
    Format format() const;
    bool onSecondPage() const;

    // The four list buttons of the first page.
    void addSelected();
    void removeSelected();
    void addAll();
    void removeAll();
    // "&Nalistuj": the file dialog for the result file.
    void browseResultFile();
    // "&Další" / "&Dokončit".
    void nextOrFinish();
    // "&Zrušit" and Esc: hides the wizard, keeping its page and settings.
    void reject() override;

    // The text written for an empty value: the chosen option's caption, or
    // the own text for "vlastní:".
    QString MissingText() const;
    // Everything the writers read, as the wizard holds it now.
    ExportOptions options() const;

    // Write the filter centre's rows; on success the wizard goes back to its
    // first page and hides, on failure it stays on the second page.
    void ExportDoHtml();
    void ExportDoXls();
    void ExportDoCsv();
    void ExportDoXlsx();

    // "seznam" → "seznam.htm", "seznam.HTM" → "seznam.HTM.htm": a name that
    // does not end exactly in the format's extension gets it appended.
    static QString completedResultName(const QString &name, Format format);
    // The result name when the format changes: "knihy.html" → "knihy.xls"
    // for the workbook, "knihy.xls" → "knihy" + htmlExtension back; another
    // format's extension counts in any case, any other name stays as it is.
    static QString resultNameForFormat(const QString &name, Format format, const QString &htmlExtension);

    // The opener "Po dokončení otevřít výsledný sešit" uses; tests put a
    // recorder here so nothing is launched.
    void setFileOpener(FileOpener opener) { m_openFile = std::move(opener); }

private:
    // Fills the left list: the offered items not chosen yet.
    void showAvailable();
    void buildFirstPage();
    void buildSecondPage();
    void applyFormat();
    void formatChosen();
    // Asks before the export replaces files that exist (the page or workbook
    // and the note pages); true when it may go on.
    bool mayReplaceExisting();
    void showFirstPage();
    // Runs a writer whose file "Po dokončení otevřít výsledný sešit" opens.
    void exportAndOpen(const std::function<ExportResult(const QVector<int> &, const ProgressFn &)> &write);
    void finishSuccessfully(const ExportResult &result, const QString &notice = {});
    void reportFailure(const ExportResult &result);

    Shell &m_shell;
    const FilterTableModel &m_rows;
    FileOpener m_openFile;

    QWidget *m_page1 = nullptr;
    QStringList m_offered; // every item the base offers, in its order
    QListWidget *m_available = nullptr;
    QListWidget *m_chosen = nullptr;

    QWidget *m_page2 = nullptr;
    QLineEdit *m_resultFile = nullptr;
    QLineEdit *m_title = nullptr;
    QRadioButton *m_html = nullptr;
    QRadioButton *m_xls = nullptr;
    QRadioButton *m_csv = nullptr;
    QRadioButton *m_xlsx = nullptr;
    // Set once the user picks a format, which the row count then leaves alone.
    bool m_formatPicked = false;
    QLabel *m_borderLabel = nullptr;
    QLineEdit *m_border = nullptr;
    QCheckBox *m_open = nullptr;
    QGroupBox *m_noteFrame = nullptr;
    QCheckBox *m_notePages = nullptr;
    QCheckBox *m_newWindow = nullptr;
    QCheckBox *m_backLink = nullptr;
    QGroupBox *m_missingFrame = nullptr;
    QRadioButton *m_missing[4] = {};
    QLineEdit *m_ownMissing = nullptr;

    // The HTML extension the name had before the workbook was chosen, so
    // choosing HTML again gives the same name back.
    QString m_htmlExtension;

    QPushButton *m_cancel = nullptr;
    QPushButton *m_next = nullptr;
};
