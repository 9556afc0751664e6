/*
 * Checks a base folder's header, item list, book file and writer file in turn, adding one Czech
 * sentence for each problem found instead of stopping at the first. The header and item list must
 * exist, while a missing book or writer file is not reported. Every file is opened read only, so
 * checking changes nothing in the base.
 */
#include "core/storage/BaseChecker.h"

#include "core/items/ItemNames.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/BaseLoader.h"
#include "core/storage/Cp1250.h"
#include "core/storage/CzechPlural.h"
#include "core/storage/Numbers.h"
#include "core/storage/RecordCodec.h"
#include "core/storage/RecordFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>

namespace {

void checkHeader(const QString &folder, QStringList &problems)
{
    QFile file(folder + BaseFiles::HeaderFile);
    if (!file.open(QIODevice::ReadOnly)) {
        problems << QStringLiteral("Chybí hlavička databáze (main.svd).");
        return;
    }
    // A short header is reported but reading goes on, so its version is still checked and one
    // short file can give two problems.
    if (file.size() < HeaderSize)
        problems << QStringLiteral("Hlavička main.svd je kratší než %1 (%2).")
                        .arg(CzechPlural::counted(HeaderSize, CzechPlural::Byte))
                        .arg(file.size());
    const BaseHeader header = readHeader(file);
    // A version field that is not a number and one that is not accepted are told apart; acceptance
    // is checked only when a number was found.
    if (!hasVersionNumber(header)) {
        problems << QStringLiteral("Hlavička main.svd je poškozená: místo čísla verze obsahuje nečitelné znaky.");
    } else if (!isVersionAccepted(header)) {
        problems << QStringLiteral("Verze databáze „%1“ není podporována (nejméně %2).")
                        .arg(CleanFixed(header.version), NumberText(AcceptedVersion));
    }
}

void checkItems(const QString &folder, QStringList &problems)
{
    QFile file(folder + BaseFiles::ItemsFile);
    if (!file.open(QIODevice::ReadOnly)) {
        problems << QStringLiteral("Chybí seznam zobrazených položek (items.svd).");
        return;
    }
    const QStringList lines = readTextLines(file);
    for (int i = 0; i < lines.size(); ++i) {
        if (itemNumberOfLine(lines.at(i)) < 0)
            problems << QStringLiteral("Řádek %1 souboru items.svd obsahuje neplatné číslo položky „%2“.")
                            .arg(i + 1)
                            .arg(lines.at(i));
    }
}

// A damaged record is told apart from a file that only ends too soon.
template <typename Record, typename Read>
void checkRecordFile(const QString &folder, const QString &file, const QString &kind, Read read,
                     QStringList &problems)
{
    QFile in(folder + file);
    // An absent record file is not a problem, unlike an absent header or item list.
    if (!in.exists())
        return;
    if (!in.open(QIODevice::ReadOnly)) {
        problems << QStringLiteral("Soubor %1 %2 nelze přečíst.").arg(kind, file);
        return;
    }
    RecordArray<Record> records;
    const RecordReadResult result = read(in, records);
    // At most one problem per file: a failed read outranks a damaged record, which outranks a file
    // ending in the middle of a record.
    if (!result.ok) {
        problems << QStringLiteral("Soubor %1 %2 nelze přečíst: %3").arg(kind, file, result.errorString);
    } else if (result.damage) {
        problems << BaseLoader::describeDamage({file, *result.damage});
    } else if (result.truncatedLastRecord) {
        problems << QStringLiteral("Soubor %1 %2 končí uprostřed záznamu %3.")
                        .arg(kind, file, NumberText(records.count()));
    }
}

} // namespace

QStringList checkBaseFolder(const QString &folder)
{
    const QString base = withTrailingSeparator(folder);
    QStringList problems;
    // Tested on the folder as given, before the separator is added; a missing folder yields this
    // single problem and no file is checked.
    if (!QFileInfo(folder).isDir())
        return {QStringLiteral("Složka %1 neexistuje.").arg(folder)};
    checkHeader(base, problems);
    checkItems(base, problems);
    // The lambdas adapt each reader function to the Read parameter, and the explicit Record type
    // picks the RecordArray they fill.
    checkRecordFile<BookRecord>(
        base, BaseFiles::BookFile, QStringLiteral("knih"),
        [](QIODevice &d, RecordArray<BookRecord> &r) { return readBookFile(d, r); }, problems);
    checkRecordFile<WriterRecord>(
        base, BaseFiles::WriterFile, QStringLiteral("autorů"),
        [](QIODevice &d, RecordArray<WriterRecord> &r) { return readWriterFile(d, r); }, problems);
    return problems;
}
