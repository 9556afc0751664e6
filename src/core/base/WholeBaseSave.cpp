#include "core/base/WholeBaseSave.h"

#include "core/loans/LoanBook.h"
#include "core/storage/BaseLoader.h"
#include "core/storage/DiskSpace.h"
#include "core/storage/ExactTextsFile.h"
#include "core/storage/RecordCodec.h"

#include <memory>
#include <vector>

WholeBaseSave::WholeBaseSave(const BaseState &base, LoanBook &loans) : m_base(base), m_loans(loans) {}

void WholeBaseSave::reportProgress(ProgressFn books, ProgressFn writers)
{
    m_bookProgress = std::move(books);
    m_writerProgress = std::move(writers);
}

namespace {

// The room the new files take beside the old ones, which stay until the
// new ones are whole (and are kept afterwards as the backup generation).
qint64 bytesToWrite(const BaseState &base, const QVector<int> &savedIndexes, qint64 sideBytes)
{
    qint64 bytes = sideBytes + qint64(base.writers.count()) * RecordCodec::WriterSize;
    // Entry i is where record i lands in the new file, -1 when it is left out.
    for (int record = 0; record < savedIndexes.size(); ++record) {
        if (savedIndexes[record] >= 0 && base.books.isValidIndex(record))
            bytes += RecordCodec::BookFixedSize + base.books[record].copies.size();
    }
    return bytes;
}

} // namespace

WriteFailure WholeBaseSave::save()
{
    const QVector<int> savedIndexes = savedBookIndexes(m_base.books);
    QVector<SideFile> sideFiles;
    const bool withLoans = m_loans.writesWith(m_base);
    if (withLoans)
        sideFiles.append({LoansFile::FileName, LoansFile::bytes(m_loans.savedContent(m_base, savedIndexes))});
    if (const std::optional<QByteArray> texts = ExactTextsFile::savedBytes(m_base, savedIndexes))
        sideFiles.append({ExactTextsFile::FileName, *texts});

    qint64 sideBytes = 0;
    for (const SideFile &side : std::as_const(sideFiles))
        sideBytes += side.bytes.size();
    WriteFailure full{WriteFailure::Kind::DiskFull, 0, QString()};
    full.neededBytes = bytesToWrite(m_base, savedIndexes, sideBytes);
    full.freeBytes = DiskSpace::freeBytes(m_base.folder);
    // Not one file is touched when the room is plainly missing.
    if (full.freeBytes >= 0 && full.freeBytes < full.neededBytes)
        return full;

    WriteFailure failure = writeWithSideFiles(sideFiles);
    if (failure.kind == WriteFailure::Kind::DiskFull) {
        failure.neededBytes = full.neededBytes;
        failure.freeBytes = DiskSpace::freeBytes(m_base.folder);
    }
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
