/*
 * Opens a base in two stages and saves its record files. openHeaderAndItems validates main.svd and
 * reads items.svd; loadRecordFiles then fills the book and writer arrays, creating missing files
 * only when the base may be written, and marks a base Damaged when it holds damaged records;
 * openBase runs both in that order. saveRecordFiles writes both files as atomic files and, when
 * backups are kept, puts the files being replaced into a backup generation before either commit.
 */
#include "core/storage/BaseLoader.h"

#include "core/storage/BackupGenerations.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/CzechPlural.h"
#include "core/storage/DeletionMark.h"
#include "core/storage/ExactTextsFile.h"
#include "core/storage/GenerationFolder.h"
#include "core/storage/Numbers.h"

#include <QFile>

namespace BaseLoader {

QString readOnlyRefusal()
{
    return QStringLiteral("Databáze je otevřena jen pro čtení, nic do ní nelze uložit.");
}

OpenResult openHeaderAndItems(BaseState &base)
{
    // The outcome starts as Damaged, so each early return below that only sets detail reports a
    // damaged base.
    OpenResult result;
    QFile headerFile(base.folder + BaseFiles::HeaderFile);
    if (!headerFile.open(QIODevice::ReadOnly)) {
        result.detail = QStringLiteral("Soubor main.svd nelze přečíst.");
        return result;
    }
    base.header = readHeader(headerFile);
    headerFile.close();
    if (!hasVersionNumber(base.header)) {
        result.detail = QStringLiteral("Soubor main.svd je poškozený: místo čísla verze obsahuje nečitelné znaky.");
        return result;
    }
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

// Opens a record file for reading, creating it empty when it is missing
// (only where the base may be written).
bool openOrCreate(QFile &file, bool mayCreate)
{
    if (!file.exists()) {
        // Returns true with the file left closed; the caller sees isOpen() false and reads the
        // file as empty.
        if (!mayCreate)
            return true; // read as empty

        // An empty file is created and closed, then reopened read-only by the shared step below.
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
    // A base found damaged before is read again as it is now (a repair reopens it).
    if (base.access == BaseAccess::Damaged)
        base.access = BaseAccess::Writable;
    // Taken after Damaged was reset, so a base found damaged last time may again create missing
    // files.
    const bool mayCreate = !base.isReadOnly();
    QFile bookFile(base.folder + BaseFiles::BookFile);
    if (!openOrCreate(bookFile, mayCreate)) {
        // On this failure both arrays are cleared, so neither keeps records from an earlier load.
        base.books.reset();
        base.writers.reset();
        // Fields in declaration order: ok, detail, truncatedRecord, the book and writer truncation
        // flags, damage.
        return {false, bookFile.errorString(), false, false, false, {}};
    }
    RecordReadResult books;
    if (bookFile.isOpen())
        books = readBookFile(bookFile, base.books, bookProgress);
    else
        base.books.reset();
    bookFile.close();
    if (!books.ok) {
        base.writers.reset();
        // A failed read of the book file still reports whether it ended inside its last record.
        return {false, books.errorString, books.truncatedLastRecord, false, false, {}};
    }
    QFile writerFile(base.folder + BaseFiles::WriterFile);
    if (!openOrCreate(writerFile, mayCreate)) {
        base.writers.reset();
        return {false, writerFile.errorString(), books.truncatedLastRecord, false, false, {}};
    }
    RecordReadResult writers;
    if (writerFile.isOpen())
        writers = readWriterFile(writerFile, base.writers, writerProgress);
    else
        base.writers.reset();
    // Unreadable exact texts leave the records as their fields give them.
    ExactTextsFile::attachFile(base);
    // The book file was read successfully to get here, so the writer result alone decides ok and
    // detail.
    result.ok = writers.ok;
    // Book damage wins when both files are damaged, since the book file is reported first.
    if (books.damage)
        result.damage = FileDamage{BaseFiles::BookFile, *books.damage};
    else if (writers.damage)
        result.damage = FileDamage{BaseFiles::WriterFile, *writers.damage};
    // Only a writable base becomes Damaged; a Backup base keeps its own read-only access.
    if (result.damage && base.access == BaseAccess::Writable)
        base.access = BaseAccess::Damaged;
    result.detail = writers.errorString;
    // Every index below upperBound() is checked, adding one for each book keepBook accepts.
    for (int i = 0; i < base.books.upperBound(); ++i)
        result.markedTitles += DeletionMark::keepBook(base.books[i]) ? 1 : 0;
    result.truncatedBookRecord = books.truncatedLastRecord;
    result.truncatedWriterRecord = writers.truncatedLastRecord;
    result.truncatedRecord = books.truncatedLastRecord || writers.truncatedLastRecord;
    return result;
}

OpenResult openBase(BaseState &base)
{
    // Normalised first, because every file path below is the folder with a file name appended.
    base.folder = withTrailingSeparator(base.folder);
    // A backup generation is read as it lies; nothing is created in it.
    if (GenerationFolder::of(base.folder))
        base.access = BaseAccess::Backup;
    OpenResult result = openHeaderAndItems(base);
    // isOpen is true only for Opened; VersionRefused and Damaged both leave it false.
    base.isOpen = result.outcome == OpenOutcome::Opened;
    if (!base.isOpen)
        return result;
    const LoadResult loaded = loadRecordFiles(base);
    if (!loaded.ok) {
        base.isOpen = false;
        // A record file that cannot be read turns the whole open into Damaged and closes the base
        // again, with the loader's message.
        return {OpenOutcome::Damaged, loaded.detail, loaded.truncatedRecord, {}};
    }
    result.truncatedRecord = loaded.truncatedRecord;
    result.damage = loaded.damage;
    return result;
}

QString describeDamage(const FileDamage &damage)
{
    const bool books = damage.file == BaseFiles::BookFile;
    return QStringLiteral("Soubor %1 %2 je poškozený od záznamu %3 (bajt %4): %5. Přečteno bylo jen %6 před ním.")
        .arg(books ? QStringLiteral("knih") : QStringLiteral("autorů"), damage.file,
             NumberText(damage.damage.record + 1), NumberText(damage.damage.offset), damage.damage.reason,
             CzechPlural::counted(damage.damage.record, books ? CzechPlural::Book : CzechPlural::Author));
}

WriteFailure saveRecordFiles(const BaseState &base, const ProgressFn &bookProgress,
                             const ProgressFn &writerProgress, const AtomicFileFactory &factory,
                             const BackupKeeping &keeping, const QStringList &spared)
{
    // Refused before any file is opened, so nothing on disk changes.
    if (base.isReadOnly())
        return {WriteFailure::Kind::Other, int(QFileDevice::OpenError), readOnlyRefusal()};
    // Without a factory the default atomic files are used.
    const AtomicFileFactory make = factory ? factory : defaultAtomicFileFactory();
    const auto books = make(base.folder + BaseFiles::BookFile);
    if (!books->open())
        return books->failure();
    if (!writeBookFile(books->device(), base.books, bookProgress)) {
        // The device failure is recorded on the atomic file before its failure is returned.
        books->deviceFailed();
        return books->failure();
    }
    const auto writers = make(base.folder + BaseFiles::WriterFile);
    if (!writers->open()) {
        // The new book file is complete but not committed, so cancelling it leaves the old file
        // untouched.
        books->cancel();
        return writers->failure();
    }
    if (!writeWriterFile(writers->device(), base.writers, writerProgress)) {
        writers->deviceFailed();
        books->cancel();
        return writers->failure();
    }
    // The previous record files are linked into the generation while both new
    // ones wait complete beside them, just before they are renamed over.
    BackupGenerations generations(base.folder);
    std::optional<BackupGenerations::Kept> generation;
    if (keeping.enabled()) {
        QString error;
        generation = generations.create({BaseFiles::BookFile, BaseFiles::WriterFile}, &error);
        if (!generation) {
            books->cancel();
            writers->cancel();
            // Neither file has replaced its old one yet, so both are cancelled and the save fails
            // with the generation's message.
            return {WriteFailure::Kind::Other, int(QFileDevice::WriteError), error};
        }
    }
    if (!books->commit()) {
        writers->cancel();
        // Only a generation made by this save is removed; the old book file is still live, so the
        // generation is not needed.
        if (generation && generation->made)
            generations.remove(generation->name);
        return books->failure();
    }
    // From here the previous book file lives only in the generation, which
    // therefore stays even when the writer file fails; its writer file, still
    // the live one, becomes a copy of its own.
    if (!writers->commit()) {
        generations.separateFromBase();
        return writers->failure();
    }
    // The new generation joins the spared names, so pruning never removes the one just made.
    QStringList keptNow = spared;
    if (generation)
        keptNow.append(generation->name);
    generations.prune(keeping, keptNow);
    return {};
}

} // namespace BaseLoader
