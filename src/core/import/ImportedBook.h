#pragma once

#include "core/lookup/FoundBook.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One book as an import file describes it, before any field width applies:
// the texts of its items in the form the base keeps them (authors surname
// first, a rating on the base's scale, an ISBN's characters as written),
// with the front cover's bytes when the file carries one.
struct ImportedBook {
    int line = 0;          // the file's line (CSV) or record number (MARC, Tellico), from 1
    FoundBook book;        // `source` names the format
    QByteArray cover;      // the picture's bytes; empty without a cover
    QString coverSuffix;   // "jpg", "png", … as the picture's content says
};

// A row or record that could not be read, and why (one Czech sentence).
struct ImportProblem {
    int line = 0;
    QString reason;
};

// What a reader made of a whole file.
struct ImportedFile {
    QList<ImportedBook> books;
    QList<ImportProblem> problems;
};
