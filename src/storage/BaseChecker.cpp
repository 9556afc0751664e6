/*
 * Checks a base folder without opening it and collects a Czech message for each problem found; an
 * empty list means none was found. checkBaseFolder runs the header, items, book and writer checks
 * in turn, each adding to the shared list without stopping the others. A missing header or items
 * file is a problem, while missing book or writer files are not.
 */
#include "storage/BaseChecker.h"

#include "storage/BaseFolder.h"
#include "storage/Cp1250.h"
#include "storage/CzechPlural.h"
#include "storage/ItemNames.h"
#include "storage/Numbers.h"
#include "storage/RecordCodec.h"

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
    // A short header is reported but still read, so its version may be reported as well.
    if (file.size() < HeaderSize)
        problems << QStringLiteral("Hlavička main.svd je kratší než %1 (%2).")
                        .arg(CzechPlural::counted(HeaderSize, CzechPlural::Byte))
                        .arg(file.size());
    const BaseHeader header = readHeader(file);
    if (!isVersionAccepted(header)) {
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
        // A negative item number marks a bad line; the message numbers lines from 1.
        if (itemNumberOfLine(lines.at(i)) < 0)
            problems << QStringLiteral("Řádek %1 souboru items.svd obsahuje neplatné číslo položky „%2“.")
                            .arg(i + 1)
                            .arg(lines.at(i));
    }
}

void checkBookFile(const QString &folder, QStringList &problems)
{
    QFile file(folder + BaseFiles::BookFile);
    // A missing book file is no problem, since loading creates it empty.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        problems << QStringLiteral("Soubor knih base.svd nelze přečíst.");
        return;
    }
    // Walks the records by their lengths only.
    const qint64 size = file.size();
    qint64 pos = 0;
    qint64 record = 0;
    char lengthBytes[2];
    while (pos < size) {
        // Stops at the first cut record: one whose fixed part does not fit, or whose copies text
        // runs past the end.
        if (size - pos < RecordCodec::BookFixedSize
            || !file.seek(pos + RecordCodec::CopiesLengthOffset) || file.read(lengthBytes, 2) != 2) {
            problems << QStringLiteral("Soubor knih base.svd končí uprostřed záznamu %1.").arg(record + 1);
            return;
        }
        const qint64 length = qFromLittleEndian<quint16>(lengthBytes);
        pos += RecordCodec::BookFixedSize + length;
        ++record;
        if (pos > size) {
            // record was already advanced, so both messages name the cut record counting from 1.
            problems << QStringLiteral("Soubor knih base.svd končí uprostřed záznamu %1.").arg(record);
            return;
        }
    }
}

void checkWriterFile(const QString &folder, QStringList &problems)
{
    const QFileInfo info(folder + BaseFiles::WriterFile);
    // Example: two whole writer records and part of a third make the message name record 3.
    if (info.exists() && info.size() % RecordCodec::WriterSize != 0)
        problems << QStringLiteral("Soubor autorů writers.svd končí uprostřed záznamu %1.")
                        .arg(info.size() / RecordCodec::WriterSize + 1);
}

} // namespace

QStringList checkBaseFolder(const QString &folder)
{
    const QString base = withTrailingSeparator(folder);
    QStringList problems;
    // A missing folder gives a single message and no other check runs.
    if (!QFileInfo(folder).isDir())
        return {QStringLiteral("Složka %1 neexistuje.").arg(folder)};
    checkHeader(base, problems);
    checkItems(base, problems);
    checkBookFile(base, problems);
    checkWriterFile(base, problems);
    return problems;
}
