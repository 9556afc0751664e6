#pragma once

#include "core/storage/AtomicFile.h"
#include "core/storage/BackupGenerations.h"
#include "core/storage/BaseState.h"
#include "core/storage/RecordFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class LoanBook;

// The one save of a whole open base, for the program and the command line
// alike: the book and writer files, every file beside them that names books
// by their positions (loans, exact texts), and the backup generation of
// the files it replaces. A save that leaves deleted books out moves the
// side files with the records, so every loan and text stays with its book.
class WholeBaseSave final {
public:
    WholeBaseSave(const BaseState &base, LoanBook &loans);
    WholeBaseSave(const WholeBaseSave &) = delete;
    WholeBaseSave &operator=(const WholeBaseSave &) = delete;

    // How many generations the save keeps (the options' rule, or the
    // command line's); without it the save makes none.
    void keepGenerations(const BackupKeeping &keeping) { m_keeping = keeping; }
    // A generation that outlives the save's thinning (the one a restore is
    // about to put back).
    void spareGeneration(const QString &name) { m_spared = QStringList{name}; }
    void reportProgress(ProgressFn books, ProgressFn writers);
    // Tests make the files fail on purpose.
    void setFileFactory(AtomicFileFactory factory) { m_factory = std::move(factory); }

    // Writes every file. Each side file is written completely before the
    // record files are replaced and put in place after them, so a failure
    // while writing keeps the old side files with the old records; the
    // caller may run the save again.
    WriteFailure save();

private:
    struct SideFile {
        QString name; // inside the base folder
        QByteArray bytes;
    };

    WriteFailure writeWithSideFiles(const QVector<SideFile> &sideFiles) const;

    const BaseState &m_base;
    LoanBook &m_loans;
    BackupKeeping m_keeping = BackupKeeping::off();
    QStringList m_spared;
    ProgressFn m_bookProgress;
    ProgressFn m_writerProgress;
    AtomicFileFactory m_factory;
};
