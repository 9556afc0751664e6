#pragma once

#include "core/storage/Records.h"

#include <QString>
#include <QStringView>

// A book whose title reads as the deletion mark is left out of the book file
// at the next save. Titles that come from outside (a catalogue, an import,
// a file) keep their book by being marked instead; a typed one is refused.
namespace DeletionMark {

// True when `title`, stored into the title field, would read as the mark.
bool isMark(QStringView title);
// What such a book keeps as its title: the mark in brackets.
QString keptTitle();
// Replaces a title that reads as the mark by keptTitle(); true when it did.
bool keepBook(BookRecord &book);
// "Kniha s názvem „##deleted##“ … uložena pod názvem „(##deleted##)“."
QString keptNote();

} // namespace DeletionMark
