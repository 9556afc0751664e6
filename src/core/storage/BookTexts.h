#pragma once

#include "core/storage/Records.h"

#include <QString>
#include <QStringView>

// The text of a book's text item as the program shows, searches, sorts and
// exports it. The fields keep what the older program reads (cp1250, cut to
// their width); where that lost a letter or a word the record carries the
// exact text beside them. An exact text counts only while its field still
// holds what it gives: a field changed since (by another program, by an
// older undo step) wins over it.
namespace BookTexts {

// The most characters an exact text keeps; the copies may run to all the
// book file gives them (maxLength()).
constexpr int MaxLength = 8000;
int maxLength(int item);

// True for the items whose value is a text: all but rating, part, cover
// picture and pages.
bool isTextItem(int item);

// True for the text items kept exactly beyond their field: all but the
// codes and numbers (year, ISBN, shelf mark, accession number), which keep
// what their field holds.
bool keepsExactText(int item);

// What the older program will not see of a text typed into the item's box,
// in Czech: the characters it cannot show ("starší program neuvidí znaky
// М, а") and the cut ("starší program uvidí jen prvních 50 znaků"); empty
// when it sees it all.
QString olderProgramLoss(int item, QStringView text);

// What the item's field gives back of `text` once stored: composed, put
// into cp1250 ('?' for what it lacks), cut to the field, trailing blanks gone.
QString storedForm(int item, QStringView text);

// The item's text: the exact one where it counts, the field's otherwise.
QString text(const BookRecord &book, int item);
// True when the item shows an exact text its field does not hold.
bool hasExactText(const BookRecord &book, int item);

// Stores a text into the item's field and, for an item kept exactly, keeps
// the text beside it when the field cannot hold it; a text the field holds
// drops the exact one.
void store(BookRecord &book, int item, QStringView text);

// Drops the exact texts that no longer count.
void dropStale(BookRecord &book);

} // namespace BookTexts
