#pragma once

#include "core/storage/BaseState.h"
#include "core/storage/RecordFiles.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

#include <vector>

class AuthorBookGroups;

// The writer database's rules on the records alone: the duplicate test, new
// writers, the title slots, the fill from the book records, the bulk update
// and the search for a title's book. The writer window gathers input and
// shows the results; everything it decides lives here.
namespace WriterOperations {

// The program fills slots 0–99; slot 100 is only ever typed into.
constexpr int FilledTitleSlots = 100;

// Names and titles are compared the way the user reads them: case ignored,
// Czech letters included.
QString lowerText(QStringView text);

// True when some element of the array carries the name, ignoring case:
// deleted writers and the spare count too.
bool isNameTaken(const RecordArray<WriterRecord> &writers, QStringView name);

// A writer typed in by the user: the name and 101 emptied title slots go
// into the spare, which becomes a record; returns its index.
int addWriter(RecordArray<WriterRecord> &writers, QStringView name);

// One shown title: the slot that holds it and its text.
struct TitleEntry {
    int slot = 0;
    QString text;
    bool operator==(const TitleEntry &other) const = default;
};
// The slots that are not empty, 0 to 100, in slot order.
QVector<TitleEntry> titleEntries(const WriterRecord &writer);
bool isSlotEmpty(const WriterRecord &writer, int slot);
// The first empty slot among 0–99, -1 when they are all taken.
int firstFreeSlot(const WriterRecord &writer);
// Puts a title into the first free slot; -1 (nothing stored) when full.
int addTitle(WriterRecord &writer, QStringView title);
// Stores a text into one slot (0–100); an empty text empties it.
void setTitle(WriterRecord &writer, int slot, QStringView title);

// Adds to slots 0–99 the titles of the live books whose author is the
// writer (case and trailing blanks ignored) in book order, leaving out a
// title that already stands there in any case and any title that finds no
// free slot. Walks every book; returns the number of titles added.
int fillWriterBooks(WriterRecord &writer, const RecordArray<BookRecord> &books);
// The same for a writer whose candidate books were grouped beforehand.
int fillWriterBooks(WriterRecord &writer, const RecordArray<BookRecord> &books, const AuthorBookGroups &groups);

// One row of the writer list: the text it shows and the writer it names.
struct WriterListEntry {
    QString text;
    int record = -1;
};

struct UpdateOutcome {
    int added = 0;
    // The writer of the last author processed (its row is selected at the
    // end), -1 when there was no author.
    int lastRecord = -1;
    QString lastText;
    // Rows for the writers created by the run, in the order they were made.
    std::vector<WriterListEntry> newEntries;
};

// Creates a writer for every author that has no writer-list row yet (the
// row's text compared ignoring case; the first row in list order wins) and
// fills every author's writer from the books, in the order of `authors`.
// `rows` is the writer list in display order. `progress` gets
// 100 × k ÷ (number of authors) after author k. The books are grouped by
// author once, so the run is linear in the books.
UpdateOutcome updateWritersFromBooks(BaseState &base, const QStringList &authors,
                                     const std::vector<WriterListEntry> &rows, const ProgressFn &progress = {});

// One row of the book list: the title it shows and the book it names.
struct BookListEntry {
    QString text;
    int record = -1;
};
// The row of the book of a title: its text equals the title ignoring case
// and its book's author equals the writer's name exactly. The last such row
// is taken; -1 when there is none.
int findTitleBook(const std::vector<BookListEntry> &rows, const RecordArray<BookRecord> &books,
                  const QString &title, const QString &writerName);

} // namespace WriterOperations
