/*
 * Opens and saves a base's files. openBase reads the header and checks its version, then the
 * visible items, and only then the book and writer records, setting isOpen from the outcome and
 * resetting record arrays it could not load. saveRecordFiles writes both record files through
 * atomic files, keeps the old files as a backup generation, and commits the book file before the
 * writer file, cancelling earlier steps on each failure until the book file is committed.
 */
#include "storage/BaseLoader.h"

#include "storage/BackupGenerations.h"
#include "storage/BaseFolder.h"
#include "storage/ExactTextsFile.h"

#include <QFile>

namespace BaseLoader {

OpenResult openHeaderAndItems(BaseState &base)
{
    OpenResult result;
    QFile headerFile(base.folder + BaseFiles::HeaderFile);
    if (!headerFile.open(QIODevice::ReadOnly)) {
        result.detail = QStringLiteral("Soubor main.svd nelze přečíst.");
        return result;
    }
    base.header = readHeader(headerFile);
    headerFile.close();
    // A refused version returns with no detail text, and the items file is not read.
    if (!isVersionAccepted(base.header)) {
        result.outcome = OpenOutcome::VersionRefused;
        return result;
    }
    QFile itemsFile(base.folder + BaseFiles::ItemsFile);
    if (!itemsFile.open(QIODevice::ReadOnly)) {
        result.detail = QStringLiteral("Soubor items.svd chybí nebo jej nelze přečíst.");
        return result;
    }
    const QVector<qint32> items = readVisibleItems(itemsFile);
    base.VisibleItems.reset(std::size_t(items.size()));
    for (qint32 item : items)
        base.VisibleItems.append(item);
    result.outcome = OpenOutcome::Opened;
    return result;
}

namespace {

// Opens a record file for reading, creating it empty when it is missing.
bool openOrCreate(QFile &file)
{
    if (!file.exists()) {
        // Opening write-only and closing leaves an empty file, which reads as zero records.
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.close();
    }
    return file.open(QIODevice::ReadOnly);
}

} // namespace

LoadResult loadRecordFiles(BaseState &base, const ProgressFn &bookProgress, const ProgressFn &writerProgress)
{
    LoadResult result;
    QFile bookFile(base.folder + BaseFiles::BookFile);
    if (!openOrCreate(bookFile)) {
        // Both arrays are reset, so a failed load leaves no records from an earlier base.
        base.books.reset();
        base.writers.reset();
        return {false, bookFile.errorString(), false};
    }
    const RecordReadResult books = readBookFile(bookFile, base.books, bookProgress);
    bookFile.close();
    if (!books.ok) {
        base.writers.reset();
        return {false, books.errorString, books.truncatedLastRecord};
    }
    QFile writerFile(base.folder + BaseFiles::WriterFile);
    if (!openOrCreate(writerFile)) {
        base.writers.reset();
        // The book file's cut-record flag is passed on even when the writer file cannot be opened.
        return {false, writerFile.errorString(), books.truncatedLastRecord};
    }
    const RecordReadResult writers = readWriterFile(writerFile, base.writers, writerProgress);
    // Unreadable exact texts leave the records as their fields give them.
    ExactTextsFile::attachFile(base);
    // ok comes from the writer read alone, since a failed book read returned above.
    result.ok = writers.ok;
    result.detail = writers.errorString;
    result.truncatedBookRecord = books.truncatedLastRecord;
    result.truncatedWriterRecord = writers.truncatedLastRecord;
    result.truncatedRecord = books.truncatedLastRecord || writers.truncatedLastRecord;
    return result;
}

OpenResult openBase(BaseState &base)
{
    // The trailing separator lets the file names below be appended to the folder.
    base.folder = withTrailingSeparator(base.folder);
    OpenResult result = openHeaderAndItems(base);
    base.isOpen = result.outcome == OpenOutcome::Opened;
    if (!base.isOpen)
        return result;
    const LoadResult loaded = loadRecordFiles(base);
    if (!loaded.ok) {
        base.isOpen = false;
        // A failed record load turns an opened base into Damaged, keeping the loader's detail.
        return {OpenOutcome::Damaged, loaded.detail, loaded.truncatedRecord};
    }
    result.truncatedRecord = loaded.truncatedRecord;
    return result;
}

WriteFailure saveRecordFiles(const BaseState &base, const ProgressFn &bookProgress,
                             const ProgressFn &writerProgress, const AtomicFileFactory &factory,
                             int keepGenerations)
{
    // Without a factory the default atomic files are used.
    const AtomicFileFactory make = factory ? factory : defaultAtomicFileFactory();
    const auto books = make(base.folder + BaseFiles::BookFile);
    if (!books->open())
        return books->failure();
    if (!writeBookFile(books->device(), base.books, bookProgress)) {
        books->deviceFailed();
        return books->failure();
    }
    const auto writers = make(base.folder + BaseFiles::WriterFile);
    if (!writers->open()) {
        // Cancelling the opened book file leaves the old base files as they were.
        books->cancel();
        return writers->failure();
    }
    if (!writeWriterFile(writers->device(), base.writers, writerProgress)) {
        writers->deviceFailed();
        books->cancel();
        return writers->failure();
    }
    // The previous files are linked into the generation while both new ones
    // wait complete beside them, just before they are renamed over.
    BackupGenerations generations(base.folder);
    std::optional<QString> generation;
    // keepGenerations of 0 or less saves without making or pruning any generation.
    if (keepGenerations > 0) {
        QString error;
        generation = generations.create(&error);
        if (!generation) {
            books->cancel();
            writers->cancel();
            return {WriteFailure::Kind::Other, int(QFileDevice::WriteError), error};
        }
    }
    if (!books->commit()) {
        writers->cancel();
        // The generation is removed because the old book file is still in place.
        if (generation)
            generations.remove(*generation);
        return books->failure();
    }
    // From here the previous book file lives only in the generation, which
    // therefore stays even when the writer file fails.
    if (!writers->commit())
        return writers->failure();
    // Pruning waits until both commits succeed, and spares the generation just made.
    if (generation)
        generations.prune(keepGenerations, *generation);
    return {};
}

} // namespace BaseLoader
