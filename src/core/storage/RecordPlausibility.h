#pragma once

#include "core/storage/Records.h"

#include <QString>
#include <QStringList>

#include <optional>

// Tells a record that a catalogue program could have written from one that
// cannot be right: bytes of another record read as this one after a length
// went wrong, or bytes changed on the disk. Only what no text and no value
// of a real book can hold counts, so a whole base never looks damaged.
namespace RecordPlausibility {

// The first item found wrong and why.
struct Flaw {
    int item = -1; // book item 0–25; for a writer, its field's place (0 name … 4 photo)
    enum class Kind {
        TextBytes,    // a control character or a byte code page 1250 has no letter for
        TextAfterNul, // text behind a field's NUL padding
        Rating,       // a rating no window can set
        NameSpills,   // a file name that fills its field to the last byte, longer than any file name
        CopiesPastEnd // the copies text would run past the end of the file
    };
    Kind kind = Kind::TextBytes;

    // One Czech sentence for messages: "položka „Počet výtisků“ obsahuje bajty, které žádný text nemá".
    QString describe(bool writer = false) const;
};

// A cheap first look at the bytes of a would-be book record (at least
// RecordCodec::BookFixedSize of them); false rules the place out at once.
bool mayStartBook(const char *bytes);

// A flaw that shows the record's bounds are wrong (a copies text running
// into other records). Odd bytes or a spilling name in the items of a
// record that is followed by a sound record or the end of the file were
// imported or garbled in place: they shift nothing and are read as they are.
bool isAlignmentFlaw(const Flaw &flaw);

// The fixed items and the copies text the record holds.
std::optional<Flaw> bookFlaw(const BookRecord &book);
std::optional<Flaw> writerFlaw(const WriterRecord &writer);

// Makes the text items of a book taken from an outside file (an older base)
// hold only what a text can: bytes no text has become "?", as for any
// character the record cannot hold, and NULs inside a text become blanks.
// Returns the names of the items it changed, so that the user can be told;
// without it a base made from such a file would read as damaged.
QStringList mendTexts(BookRecord &book);

} // namespace RecordPlausibility
