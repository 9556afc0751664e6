#pragma once

#include "core/storage/BaseState.h"

#include <QByteArray>
#include <QString>

// Builds the sample base shipped with the program from its readable source
// text, so the base files can always be made again from the source.
//
// The source is UTF-8 text. Blank lines and lines starting with '#' are
// ignored; every other line is "key: value". Before the first record come
// "Jméno báze", "Vlastník" and "Položky" (item numbers separated by
// commas). "[kniha]" starts a book, whose keys are the item names
// ("Jméno knihy", "Jméno autora", "Číslo dílu" as "1/2", …); "[spisovatel]"
// starts a writer with "Jméno", "Životní data", "Poznámka" and one "Titul"
// line per title.
namespace SampleBase {

// Fills `base` (header, visible items, books, writers). False with a Czech
// message naming the line when a line cannot be used: an unknown key, a
// value too long for its field or with a character the base files cannot
// hold.
bool parse(const QByteArray &source, BaseState &base, QString *error);

// Parses the source file and writes main.svd, items.svd, base.svd and
// writers.svd into `folder`, which is created when missing.
bool build(const QString &sourcePath, const QString &folder, QString *error);

} // namespace SampleBase
