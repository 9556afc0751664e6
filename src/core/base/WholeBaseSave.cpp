#include "core/base/WholeBaseSave.h"

#include "core/loans/LoanBook.h"
#include "core/storage/ExactTextsFile.h"
#include "core/storage/SideFileSaving.h"

namespace LoanSaving {

WriteFailure saveBaseWithLoans(const BaseState &base, LoanBook &loans, const ProgressFn &bookProgress,
                               const ProgressFn &writerProgress, const AtomicFileFactory &factory,
                               const BackupKeeping &keeping, const QStringList &spared)
{
    const QVector<int> savedIndexes = savedBookIndexes(base.books);
    QVector<SideFileSaving::SideFile> sideFiles;
    const bool withLoans = loans.writesWith(base);
    if (withLoans)
        sideFiles.append({LoansFile::FileName, LoansFile::bytes(loans.savedContent(base, savedIndexes))});
    if (const std::optional<QByteArray> texts = ExactTextsFile::savedBytes(base, savedIndexes))
        sideFiles.append({ExactTextsFile::FileName, *texts});
    const WriteFailure failure =
        SideFileSaving::save(base, sideFiles, bookProgress, writerProgress, factory, keeping, spared);
    if (!failure.failed() && withLoans)
        loans.saved(base, savedIndexes);
    return failure;
}

} // namespace LoanSaving
