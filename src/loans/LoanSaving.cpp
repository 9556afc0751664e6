/*
 * Saves a base's record files and, when the loan book belongs with this base, a loans file that
 * names books by their positions after the save. The two writes are ordered so that a failure
 * leaves old loans with old records.
 */
#include "loans/LoanSaving.h"

#include "loans/LoanBook.h"
#include "storage/BaseLoader.h"

namespace LoanSaving {

WriteFailure saveBaseWithLoans(const BaseState &base, LoanBook &loans, const ProgressFn &bookProgress,
                               const ProgressFn &writerProgress, const AtomicFileFactory &factory,
                               const BackupKeeping &keeping, const QStringList &spared)
{
    // When the loans are not written with this base, only the record files are saved.
    if (!loans.writesWith(base))
        return BaseLoader::saveRecordFiles(base, bookProgress, writerProgress, factory, keeping, spared);
    // The positions the books will have after the save, taken before writing so that the loans
    // file can use them.
    const QVector<int> savedIndexes = savedBookIndexes(base.books);
    const QByteArray bytes = LoansFile::bytes(loans.savedContent(base, savedIndexes));
    const AtomicFileFactory make = factory ? factory : defaultAtomicFileFactory();
    const auto file = make(base.folder + LoansFile::FileName);
    // The loans bytes are written but not committed, and cancelling leaves the existing loans file
    // in place.
    if (!file->open() || !file->write(bytes.constData(), bytes.size())) {
        file->cancel();
        return file->failure();
    }
    const WriteFailure records =
        BaseLoader::saveRecordFiles(base, bookProgress, writerProgress, factory, keeping, spared);
    if (records.failed()) {
        file->cancel();
        return records;
    }
    // The record files are new; should this last rename fail, the caller's
    // retry writes everything again.
    if (!file->commit())
        return file->failure();
    // The loan book learns the new positions only after every file is in place; on any earlier
    // return it keeps the old ones.
    loans.saved(base, savedIndexes);
    return {};
}

} // namespace LoanSaving
