/*
 * Repairs damaged record files in place: repair reads the book file and then the writer file with
 * readers that skip damaged stretches, and for a damaged file first copies the original under a
 * fresh name, then atomically writes over it the records that could be read. Each repaired file
 * yields a report naming the copy, the records kept, the skipped byte ranges and the records on
 * either side of each gap, which summary turns into Czech text.
 */
#include "core/storage/BaseRepair.h"

#include "core/storage/AtomicFile.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/CzechPlural.h"
#include "core/storage/Numbers.h"
#include "core/storage/RecordCodec.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

namespace {

template <typename Record>
QString nameOf(const Record &record);
template <>
QString nameOf(const BookRecord &book)
{
    return CleanFixed(book.title);
}
template <>
QString nameOf(const WriterRecord &writer)
{
    return CleanFixed(writer.name);
}

template <typename Record>
QString around(const RecordArray<Record> &records, int before)
{
    // before is the number of records read ahead of the gap: 0 names the start of the file,
    // count() the end, and 3 names records 2 and 3 by title or name.
    const QString previous = before > 0 ? QStringLiteral("„%1“").arg(nameOf(records[before - 1]))
                                        : QStringLiteral("začátkem souboru");
    const QString next = before < records.count() ? QStringLiteral("„%1“").arg(nameOf(records[before]))
                                                   : QStringLiteral("koncem souboru");
    return QStringLiteral("mezi %1 a %2").arg(previous, next);
}

// Reads one record file, and when it is damaged keeps the original as a
// dated copy and writes what could be read in its place.
template <typename Record, typename Read, typename Write>
bool repairFile(const QString &folder, const QString &file, const QDateTime &now, Read read, Write write,
                BaseRepair::Result &result)
{
    QFile in(folder + file);
    // A missing file is left missing and counts as undamaged.
    if (!in.exists())
        return true;
    if (!in.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("Soubor %1 nelze přečíst: %2").arg(file, in.errorString());
        return false;
    }
    const QByteArray bytes = in.readAll();
    in.close();
    RecordArray<Record> records;
    const RecordReadResult read_ = read(bytes, records);
    // An undamaged file is not rewritten and adds no report.
    if (!read_.damage)
        return true;
    const QString copyName = BaseRepair::damagedCopyName(folder, file, now);
    // The copy is made before the rewrite, so a failed copy leaves the damaged file as it was;
    // QFile::copy does not overwrite an existing file, which is why damagedCopyName picks an
    // unused name.
    if (!QFile::copy(folder + file, folder + copyName)) {
        result.error = QStringLiteral("Kopii poškozeného souboru %1 nelze uložit; nic nebylo změněno.").arg(file);
        return false;
    }
    QBuffer repaired;
    repaired.open(QIODevice::WriteOnly);
    // The repaired records are encoded into memory first, and the file is replaced in one atomic
    // write.
    write(repaired, records);
    const WriteFailure failure = writeFileAtomically(folder + file, repaired.data());
    if (failure.failed()) {
        result.error = QStringLiteral("Opravený soubor %1 nelze uložit (%2).").arg(file, failure.description);
        return false;
    }
    BaseRepair::FileReport report{file, copyName, records.count(), read_.skipped, {}};
    for (const SkippedBytes &gap : read_.skipped)
        report.neighbours.append(around(records, gap.recordsBefore));
    result.files.append(report);
    return true;
}

} // namespace

QString BaseRepair::damagedCopyName(const QString &baseFolder, const QString &file, const QDateTime &now)
{
    const QString stem = file + QStringLiteral(".poškozený-") + now.toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    QString name = stem;
    // A taken name gets "-2", then "-3" and so on, until no file of that name exists in the
    // folder.
    for (int n = 2; QFileInfo::exists(withTrailingSeparator(baseFolder) + name); ++n)
        name = stem + u'-' + NumberText(n);
    return name;
}

BaseRepair::Result BaseRepair::repair(const QString &baseFolder, const QDateTime &now)
{
    const QString folder = withTrailingSeparator(baseFolder);
    Result result;
    const bool books = repairFile<BookRecord>(
        folder, BaseFiles::BookFile, now, &readBookBytesSkippingDamage,
        [](QIODevice &d, const RecordArray<BookRecord> &r) { return writeBookFile(d, r); }, result);
    // A failed book repair stops before the writer file is touched; result.error says why.
    if (!books)
        return result;
    result.ok = repairFile<WriterRecord>(
        folder, BaseFiles::WriterFile, now, &readWriterBytesSkippingDamage,
        [](QIODevice &d, const RecordArray<WriterRecord> &r) { return writeWriterFile(d, r); }, result);
    return result;
}

QString BaseRepair::Result::summary() const
{
    if (!ok)
        return error;
    // ok with no reports means neither file needed repair.
    if (files.isEmpty())
        return QStringLiteral("Soubory knih ani autorů nejsou poškozené; nic nebylo změněno.");
    QStringList lines;
    for (const FileReport &report : files) {
        const bool isBooks = report.file == BaseFiles::BookFile;
        const CzechPlural::Forms &unit = isBooks ? CzechPlural::Book : CzechPlural::Author;
        const int size = isBooks ? RecordCodec::BookFixedSize : RecordCodec::WriterSize;
        lines << QStringLiteral("Soubor %1: zachováno %2, původní soubor je uschován jako %3.")
                     .arg(report.file, CzechPlural::counted(report.recordsKept, unit), report.damagedCopy);
        for (int i = 0; i < report.skipped.size(); ++i) {
            const SkippedBytes &gap = report.skipped.at(i);
            // A record takes at least `size` bytes, so the stretch held no more than this.
            const qint64 most = (gap.length + size - 1) / size;
            // The byte range is inclusive, from offset to offset + length - 1.
            lines << QStringLiteral("– nečitelné bajty %1–%2 (%3) %4: ztraceno nejvýše %5.")
                         .arg(NumberText(gap.offset), NumberText(gap.offset + gap.length - 1),
                              CzechPlural::counted(int(gap.length), CzechPlural::Byte), report.neighbours.value(i),
                              CzechPlural::counted(int(most), unit));
        }
    }
    return lines.join(QStringLiteral("\r\n"));
}
