#include "core/storage/RecordPlausibility.h"

#include "core/items/ItemNames.h"
#include "core/storage/RecordCodec.h"

#include <QtEndian>

namespace {

using Flaw = RecordPlausibility::Flaw;

constexpr std::size_t LongestFileName = 255;

// Bytes no text typed, imported or kept by the program holds: control
// characters other than tab and line ends, DEL, and the five codes to which
// code page 1250 gives no letter (the program stores "?" for what it cannot hold).
bool isForeignByte(unsigned char byte)
{
    if (byte < 0x20)
        return byte != 0 && byte != '\t' && byte != '\r' && byte != '\n';
    return byte == 0x7F || byte == 0x81 || byte == 0x83 || byte == 0x88 || byte == 0x90 || byte == 0x98;
}

// A fixed field holds text padded with blanks, or NULs where it was never
// assigned (after a shorter text only where an older file was imported).
std::optional<Flaw::Kind> fixedFieldFlaw(QByteArrayView field)
{
    bool padding = false;
    for (char c : field) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0) {
            padding = true;
            continue;
        }
        if (padding)
            return Flaw::Kind::TextAfterNul;
        if (isForeignByte(byte))
            return Flaw::Kind::TextBytes;
    }
    return std::nullopt;
}

// A file name (cover, photo) ends before its field does; one reaching the last
// byte is text of the neighbouring items read into it.
bool nameSpills(QByteArrayView field)
{
    const char last = field.back();
    return field.size() > qsizetype(LongestFileName) && last != 0 && last != ' ';
}

bool copiesHoldForeignBytes(const QByteArray &copies)
{
    for (char c : copies) {
        const auto byte = static_cast<unsigned char>(c);
        // Copies are stored as typed, without padding: a NUL is not text here.
        if (byte == 0 || isForeignByte(byte))
            return true;
    }
    return false;
}

} // namespace

namespace RecordPlausibility {

QString Flaw::describe(bool writer) const
{
    static const QStringList writerFields = {QStringLiteral("jméno"), QStringLiteral("data života"),
                                             QStringLiteral("poznámka"), QStringLiteral("tituly"),
                                             QStringLiteral("fotografie")};
    const QString where = writer ? QStringLiteral("pole „%1“").arg(writerFields.value(item))
                                 : QStringLiteral("položka „%1“").arg(ItemNames().value(item));
    switch (kind) {
    case Kind::TextBytes: return QStringLiteral("%1 obsahuje bajty, které žádný text nemá").arg(where);
    case Kind::TextAfterNul: return QStringLiteral("%1 má text za svou výplní").arg(where);
    case Kind::Rating: return QStringLiteral("%1 má hodnotu, kterou nelze zadat").arg(where);
    case Kind::NameSpills: return QStringLiteral("%1 přetéká do dalších položek").arg(where);
    case Kind::CopiesPastEnd: return QStringLiteral("%1 by sahala za konec souboru").arg(where);
    }
    return where;
}

bool mayStartBook(const char *bytes)
{
    return !fixedFieldFlaw(QByteArrayView(bytes, qsizetype(BookRecord{}.title.width)));
}

bool isAlignmentFlaw(const Flaw &flaw)
{
    return flaw.kind == Flaw::Kind::CopiesPastEnd || flaw.item == Item::Copies;
}

std::optional<Flaw> bookFlaw(const BookRecord &book)
{
    for (int item = 0; item < Item::Copies; ++item) {
        if (item == Item::Rating || item == Item::Pages)
            continue;
        const QByteArrayView field = textItemBytes(book, item);
        if (const auto kind = fixedFieldFlaw(field))
            return Flaw{item, *kind};
        if (item == Item::CoverImage && nameSpills(field))
            return Flaw{item, Flaw::Kind::NameSpills};
    }
    if (copiesHoldForeignBytes(book.copies))
        return Flaw{Item::Copies, Flaw::Kind::TextBytes};
    return std::nullopt;
}

QStringList mendTexts(BookRecord &book)
{
    QStringList mended;
    const QStringList &names = ItemNames();
    for (int item = 0; item < Item::Copies; ++item) {
        std::size_t width = 0;
        char *field = fixedItemField(book, item, &width);
        if (!field || !fixedFieldFlaw(QByteArrayView(field, qsizetype(width))))
            continue;
        // The padding is the run of NULs that ends the field; any earlier NUL is inside the text.
        std::size_t textEnd = width;
        while (textEnd > 0 && field[textEnd - 1] == '\0')
            --textEnd;
        for (std::size_t i = 0; i < textEnd; ++i) {
            const auto byte = static_cast<unsigned char>(field[i]);
            if (byte == 0)
                field[i] = ' ';
            else if (isForeignByte(byte))
                field[i] = '?';
        }
        mended.append(names.value(item));
    }
    if (copiesHoldForeignBytes(book.copies)) {
        for (char &c : book.copies) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte == 0 || isForeignByte(byte))
                c = '?';
        }
        mended.append(names.value(Item::Copies));
    }
    return mended;
}

std::optional<Flaw> writerFlaw(const WriterRecord &writer)
{
    if (const auto kind = fixedFieldFlaw(writer.name.view()))
        return Flaw{0, *kind};
    if (const auto kind = fixedFieldFlaw(writer.lifeDates.view()))
        return Flaw{1, *kind};
    if (const auto kind = fixedFieldFlaw(writer.note.view()))
        return Flaw{2, *kind};
    for (const auto &title : writer.books) {
        if (const auto kind = fixedFieldFlaw(title.view()))
            return Flaw{3, *kind};
    }
    if (const auto kind = fixedFieldFlaw(writer.photo.view()))
        return Flaw{4, *kind};
    if (nameSpills(writer.photo.view()))
        return Flaw{4, Flaw::Kind::NameSpills};
    return std::nullopt;
}

} // namespace RecordPlausibility
