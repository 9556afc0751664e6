#pragma once

#include "core/loans/Loan.h"
#include "core/storage/BaseFolder.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVector>

// The loans file of a base folder, a text file beside the record files that
// the older program never looks at (the record files keep their layout),
// written in the program's side-file line format (storage/SideFileLines):
//
//   svazkovna-loans 2
//   borrower<TAB>Jana Nováková
//   loan<TAB>12<TAB>Babička<TAB>Němcová Božena<TAB>Jana Nováková<TAB>2026-11-02<TAB>2026-12-02<TAB><TAB>note<TAB>part<TAB>shelf mark<TAB>accession number<TAB>ISBN<TAB>year
//
// After the header come, one per line, the remembered borrowers and the
// loans. A loan's fields are: the book's position in the book file ("-"
// while the book is not found), the book's title and author as saved, the
// borrower, the dates lent, due and returned (yyyy-MM-dd; due and returned
// may be empty), a note, and then the rest of the book's description as
// saved: part, shelf mark, accession number, ISBN and year. Version 1 files
// end each loan at the note; they are still read.
namespace LoansFile {

inline const QString FileName = BaseFiles::LoansFile;
constexpr int Version = 2;
// Far above any real library's loans; a larger file is not read into memory.
constexpr qint64 MaxSize = 32 * 1024 * 1024;

struct Content {
    QVector<Loan> loans; // Loan::book is the position in the book file
    QStringList borrowers;
    bool operator==(const Content &other) const = default;
};

struct ReadResult {
    bool ok = true;
    int line = 0;    // the first line that could not be read, 0 for the whole file
    QString problem; // what was wrong with it, in Czech
    Content content;
};

ReadResult read(QIODevice &device);
QByteArray bytes(const Content &content);

} // namespace LoansFile
