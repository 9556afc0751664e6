#include "core/base/WholeBaseSave.h"

#include "core/loans/LoanBook.h"
#include "core/storage/BaseLoader.h"
#include "core/storage/ExactTextsFile.h"

#include <memory>
#include <vector>

WholeBaseSave::WholeBaseSave(const BaseState &base, LoanBook &loans) : m_base(base), m_loans(loans) {}

void WholeBaseSave::reportProgress(ProgressFn books, ProgressFn writers)
{
    m_bookProgress = std::move(books);
    m_writerProgress = std::move(writers);
}

WriteFailure WholeBaseSave::save()
{
    const QVector<int> savedIndexes = savedBookIndexes(m_base.books);
    QVector<SideFile> sideFiles;
    const bool withLoans = m_loans.writesWith(m_base);
    if (withLoans)
        sideFiles.append({LoansFile::FileName, LoansFile::bytes(m_loans.savedContent(m_base, savedIndexes))});
    if (const std::optional<QByteArray> texts = ExactTextsFile::savedBytes(m_base, savedIndexes))
        sideFiles.append({ExactTextsFile::FileName, *texts});
    const WriteFailure failure = writeWithSideFiles(sideFiles);
    if (!failure.failed() && withLoans)
        m_loans.saved(m_base, savedIndexes);
    return failure;
}

WriteFailure WholeBaseSave::writeWithSideFiles(const QVector<SideFile> &sideFiles) const
{
    const AtomicFileFactory make = m_factory ? m_factory : defaultAtomicFileFactory();
    std::vector<std::unique_ptr<AtomicFile>> written;
    const auto cancelAll = [&written] {
        for (const auto &file : written)
            file->cancel();
    };
    for (const SideFile &side : sideFiles) {
        auto file = make(m_base.folder + side.name);
        if (!file->open() || !file->write(side.bytes.constData(), side.bytes.size())) {
            file->cancel();
            cancelAll();
            return file->failure();
        }
        written.push_back(std::move(file));
    }
    // The replaced side files join the record files' backup generation.
    const WriteFailure records =
        BaseLoader::saveRecordFiles(m_base, m_bookProgress, m_writerProgress, m_factory, m_keeping, m_spared);
    if (records.failed()) {
        cancelAll();
        return records;
    }
    // The record files are new; should a last rename fail, the caller's
    // retry writes everything again.
    for (const auto &file : written) {
        if (!file->commit())
            return file->failure();
    }
    return {};
}
