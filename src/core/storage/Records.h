#pragma once

#include "core/storage/ExactTexts.h"
#include "core/storage/FixedText.h"

#include <QByteArray>
#include <QString>

// The fixed-layout records of a base, in memory in the order of their files.

// Title of a deleted book or name of a deleted writer, stored with SetFixed.
inline const QString DeletedMark = QStringLiteral("##deleted##");

struct BookRecord {
    FixedText<50> title;
    FixedText<30> author;
    FixedText<30> publisher;
    FixedText<50> genre;
    FixedText<15> language;
    FixedText<4> year;
    qint16 rating = 0;
    FixedText<15> isbn;
    FixedText<4> part;
    FixedText<30> collection;
    FixedText<50> translator;
    FixedText<30> editionNumber;
    FixedText<1024> note;
    FixedText<256> coverImage;
    qint16 pages = 0;
    FixedText<50> originalTitle;
    FixedText<30> editor;
    FixedText<30> seriesName;
    FixedText<30> coverAuthor;
    FixedText<30> illustrator;
    FixedText<30> originalPublisher;
    FixedText<35> placeOfPublication;
    FixedText<15> shelfMark;
    FixedText<6> accessionNumber;
    FixedText<15> binding;
    QByteArray copies; // cp1250, any length up to 65535 bytes
    // Never in the book file: the items as entered where the fields above
    // lost something (kept in the base's texts file).
    ExactTexts exact;

    bool operator==(const BookRecord &other) const = default;
};

constexpr int WriterTitleSlots = 101;

struct WriterRecord {
    FixedText<30> name;
    FixedText<30> lifeDates;
    FixedText<1024> note;
    std::array<FixedText<50>, WriterTitleSlots> books{};
    FixedText<256> photo;

    bool operator==(const WriterRecord &other) const = default;
};

struct BaseHeader {
    FixedText<3> version;
    FixedText<30> name;
    FixedText<30> owner;

    bool operator==(const BaseHeader &other) const = default;
};

bool isDeleted(const BookRecord &book);
bool isDeleted(const WriterRecord &writer);
void markDeleted(BookRecord &book);
void markDeleted(WriterRecord &writer);

// The bytes of a text item (every item but rating, pages and copies gives its
// fixed field; copies gives its variable text). Empty view for the two
// integer items.
QByteArrayView textItemBytes(const BookRecord &book, int item);
// Writable field of a fixed text item; nullptr and width 0 for items 6, 14, 25.
char *fixedItemField(BookRecord &book, int item, std::size_t *width);
