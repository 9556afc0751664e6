/*
 * Converts a .tmd file into the books file of a new base. convert checks the header (two signature
 * bytes, then a three-character version) and reads fixed-size records in blocks. It turns each
 * record into a BookRecord with convertRecord, encodes it with RecordCodec and writes the output
 * in large chunks, collecting per-record notes and reporting progress. importFile opens the source
 * and an atomic output file for BaseFiles::BookFile, and commits the output only when convert
 * finished with Imported.
 */
#include "core/schema/TmdImporter.h"

#include "core/storage/BaseFolder.h"
#include "core/storage/Cp1250.h"
#include "core/storage/DeletionMark.h"
#include "core/storage/Numbers.h"
#include "core/storage/RecordCodec.h"
#include "core/storage/RecordPlausibility.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace TmdImporter {

namespace {

// Input is read 512 records at a time; output is written once the encoded block reaches 1 MiB.
constexpr qint64 RecordsPerBlock = 512;
constexpr qint64 InBlockSize = RecordsPerBlock * RecordSize;
constexpr qsizetype OutBlockSize = 1 << 20;

template <std::size_t N>
void copyInto(FixedText<N> &field, const char *from, std::size_t length)
{
    static_assert(N > 0);
    // The field is filled with spaces first, so a shorter source leaves blank padding, and a
    // longer one is cut to N bytes.
    std::memset(field.bytes.data(), ' ', N);
    std::memcpy(field.bytes.data(), from, std::min(length, N));
}

// Reads up to `size` bytes, going on after short reads until the end of the
// device; -1 on a read error.
qint64 readFully(QIODevice &in, char *into, qint64 size)
{
    qint64 total = 0;
    while (total < size) {
        const qint64 got = in.read(into + total, size - total);
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

} // namespace

BookRecord convertRecord(QByteArrayView record, QStringList *notes)
{
    // A record shorter than RecordSize, which can only be the last one of the file, is padded with
    // spaces so every fixed offset below can be read.
    char padded[RecordSize];
    const char *r = record.data();
    if (record.size() < RecordSize) {
        std::memset(padded, ' ', sizeof padded);
        if (!record.isEmpty())
            std::memcpy(padded, record.data(), std::size_t(record.size()));
        r = padded;
    }
    BookRecord book;
    // Fields sit at fixed offsets: title 50 bytes at 0, author 30 at 50, language 13 at 80, the
    // two-character rating at 93, then year, note, genre, ISBN and publisher, ending at byte 1217.
    copyInto(book.title, r + 0, 50);
    copyInto(book.author, r + 50, 30);
    copyInto(book.language, r + 80, 13);
    const QString ratingText = Cp1250::decode(QByteArrayView(r + 93, 2));
    const double rating = LeadingNumber(ratingText);
    // The rating is clamped to the qint16 range and rounded; a non-finite value becomes 0.
    book.rating = qint16(std::lround(std::isfinite(rating) ? std::clamp(rating, -32768.0, 32767.0) : 0.0));
    copyInto(book.year, r + 95, 4);
    copyInto(book.note, r + 99, 1024);
    copyInto(book.genre, r + 1123, 50);
    copyInto(book.isbn, r + 1173, 14);
    copyInto(book.publisher, r + 1187, 30);
    std::memcpy(book.part.bytes.data(), "0101", 4);
    if (notes) {
        // A rating is a number from the list; any other text keeps only its
        // leading number, which the user is told.
        const QString written = ratingText.trimmed().remove(QChar(u'\0'));
        // The rating text "12" reads as 12 and matches its own number, so it counts as kept but is
        // still noted as outside 0 to 9; a blank text counts as kept only when the rating is 0.
        const bool kept = (written.isEmpty() && book.rating == 0) || written == QString::number(book.rating);
        if (!kept || book.rating < 0 || book.rating > 9) {
            notes->append(QStringLiteral("Kniha „%1“: hodnocení „%2“ není číslo 0 až 9; převedeno na %3.")
                              .arg(CleanFixed(book.title), written)
                              .arg(book.rating));
        }
    }
    // Bytes no text has (an older file garbled on the disk) would make the
    // new base read as damaged; they are kept as "?" and the user is told.
    if (const QStringList mended = RecordPlausibility::mendTexts(book); !mended.isEmpty() && notes) {
        notes->append(QStringLiteral("Kniha „%1“: znaky, které žádný text nemá (položky %2), nahrazeny otazníkem.")
                          .arg(CleanFixed(book.title), mended.join(QStringLiteral(", "))));
    }
    // Notes from all three checks go into one list, which convert prefixes with the record number.
    if (DeletionMark::keepBook(book) && notes)
        notes->append(DeletionMark::keptNote());
    return book;
}

QString notesText(const Result &result)
{
    if (result.noteCount == 0)
        return {};
    QString text = result.notes.join(u'\n');
    // notes holds at most MaxNotes texts, while noteCount counts every note; with noteCount 120
    // and 100 texts kept, one line tells of 20 more.
    if (const int more = result.noteCount - int(result.notes.size()); more > 0)
        text += QStringLiteral("\n… a dalších %1 takových záznamů.").arg(more);
    return text;
}

Result convert(QIODevice &in, QIODevice &out, const ProgressFn &progress)
{
    Result result;
    // A sequential device has no known size, so total stays 0 and no progress is reported.
    const qint64 total = in.isSequential() ? 0 : in.size();
    char header[HeaderSize];
    const qint64 headerRead = readFully(in, header, HeaderSize);
    if (headerRead < 0) {
        result.outcome = Outcome::ReadFailed;
        result.errorString = in.errorString();
        return result;
    }
    // Fewer than two bytes or a wrong signature means the file is not a base of the older format.
    if (headerRead < 2 || header[0] != 'T' || header[1] != 'M') {
        result.outcome = Outcome::NotOlderBase;
        return result;
    }
    // Version digits missing from a very short file read as blanks.
    char digits[3] = {' ', ' ', ' '};
    // Copies at most three version bytes; with headerRead 3, only one is copied and the other two
    // stay blanks.
    std::memcpy(digits, header + 2, std::size_t(std::clamp<qint64>(headerRead - 2, 0, 3)));
    const double version = LeadingNumber(Cp1250::decode(QByteArrayView(digits, 3)));
    result.version = int(version);
    if (version < MinimumVersion) {
        result.outcome = Outcome::TooOld;
        return result;
    }

    QByteArray inBlock(InBlockSize, Qt::Uninitialized);
    QByteArray outBlock;
    // Reserves room for the threshold plus one fixed-size book, since the block is flushed only
    // after it reaches OutBlockSize.
    outBlock.reserve(OutBlockSize + RecordCodec::BookFixedSize);
    const auto flush = [&out, &outBlock] {
        const bool whole = out.write(outBlock) == outBlock.size();
        outBlock.clear();
        return whole;
    };
    qint64 position = headerRead;
    // A file that ends inside the header has no records; the loop is skipped and the books file
    // comes out empty.
    bool atEnd = headerRead < HeaderSize;
    while (!atEnd) {
        const qint64 got = readFully(in, inBlock.data(), InBlockSize);
        if (got < 0) {
            result.outcome = Outcome::ReadFailed;
            result.errorString = in.errorString();
            return result;
        }
        // A short block means the end of the input, and its last record may be partial.
        atEnd = got < InBlockSize;
        for (qint64 offset = 0; offset < got; offset += RecordSize) {
            const qint64 length = std::min<qint64>(RecordSize, got - offset);
            QStringList notes;
            RecordCodec::appendBook(convertRecord(QByteArrayView(inBlock.constData() + offset, length), &notes),
                                    outBlock);
            for (const QString &note : std::as_const(notes)) {
                if (result.notes.size() < MaxNotes)
                    result.notes.append(QStringLiteral("Záznam %1: ").arg(result.records + 1) + note);
                ++result.noteCount;
            }
            ++result.records;
            result.shortLastRecord = length < RecordSize;
            position += length;
            if (progress && total > 0)
                progress(100.0 * double(position) / double(total));
            if (outBlock.size() >= OutBlockSize && !flush()) {
                result.outcome = Outcome::WriteFailed;
                result.errorString = out.errorString();
                return result;
            }
        }
    }
    if (!outBlock.isEmpty() && !flush()) {
        result.outcome = Outcome::WriteFailed;
        result.errorString = out.errorString();
        return result;
    }
    result.outcome = Outcome::Imported;
    return result;
}

Result importFile(const QString &tmdPath, const QString &baseFolder, const ProgressFn &progress,
                  const AtomicFileFactory &factory)
{
    Result result;
    QFile in(tmdPath);
    if (!in.open(QIODevice::ReadOnly)) {
        result.errorString = in.errorString();
        return result;
    }
    // When no factory is given, the default atomic file is used; the output path is the books file
    // inside baseFolder.
    const auto out = (factory ? factory : defaultAtomicFileFactory())(withTrailingSeparator(baseFolder)
                                                                      + BaseFiles::BookFile);
    if (!out->open()) {
        result.errorString = out->failure().description;
        return result;
    }
    result = convert(in, out->device(), progress);
    // A write failure is passed on to the atomic file before the output is cancelled; every
    // outcome other than Imported cancels it.
    if (result.outcome == Outcome::WriteFailed)
        out->deviceFailed();
    if (result.outcome != Outcome::Imported) {
        out->cancel();
        return result;
    }
    // Only a full conversion is committed; a failed commit becomes WriteFailed with the atomic
    // file's description.
    if (!out->commit()) {
        result.outcome = Outcome::WriteFailed;
        result.errorString = out->failure().description;
    }
    return result;
}

} // namespace TmdImporter
