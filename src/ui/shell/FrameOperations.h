#pragma once

#include <QString>

#include <functional>

class QImage;
class QWidget;

// What a window may ask of the program's frame as a whole: the window half
// of opening a base, the windows of the base itself (wizards, properties,
// statistics, export, the lookup's sources), the one picture viewer and the
// loans. The program's windows (ProgramWindows) implement it.
class FrameOperations {
public:
    virtual ~FrameOperations() = default;

    // --- Opening a base: the window half -------------------------------------
    // Empties the book and writer lists, runs `readRecordFiles` (the core's
    // read) and, when it succeeds, lists every book and writer and shows the
    // first of each; false when the read failed.
    virtual bool ReadBaseFiles(const std::function<bool()> &readRecordFiles) = 0;
    // The first book and writer of the lists as they are, shown again.
    virtual void showFirstRecords() = 0;
    // The book window laid out for the base's visible items; the search
    // areas, filter columns and export items follow it.
    virtual void ApplyVisibleItems() = 0;
    // The remembered drop-down lists shown after they were read or cleared.
    virtual void showDropLists() = 0;

    // --- The filter centre, export and the base's own windows -------------
    // Deleted books leave the filter table (when it was ever made).
    virtual void dropDeletedFromFilter() = 0;
    virtual void showExportWizard() = 0;
    virtual void showNewBaseWizard() = 0;
    // The wizard that imports books from a file into the open base.
    virtual void showImportWizard() = 0;
    virtual void showBaseProperties() = 0;
    // The statistics window of the open base, shown and raised (made on
    // first use); nothing without an open base.
    virtual void showStatistics() = 0;
    // The duplicate search of the open base, shown and raised (made on first
    // use); nothing without an open base.
    virtual void showDuplicates() = 0;
    // The lookup's sources, edited in a dialog over `parent`.
    virtual void showLookupSources(QWidget *parent) = 0;
    // A cover or photo in the one picture viewer, with the title given.
    virtual void showPicture(const QImage &picture, const QString &title) = 0;

    // --- Loans ----------------------------------------------------------------
    // The lend dialog for a book that is not lent, the return dialog for one
    // that is (both belong to the loans window).
    virtual void lendOrReturnBook(int record) = 0;
    // Loans were lent, returned or moved by a save: the loans window and the
    // book window's loan line follow.
    virtual void loansChanged() = 0;

protected:
    FrameOperations() = default;
    FrameOperations(const FrameOperations &) = default;
    FrameOperations &operator=(const FrameOperations &) = default;
};
