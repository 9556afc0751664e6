#pragma once

#include "core/storage/Records.h"

#include <QByteArray>

// Byte-exact layouts of the book and writer records, read and written field
// by field with explicit offsets and little-endian integers.
namespace RecordCodec {

constexpr int BookFixedSize = 1865; // a book record without its copies text
constexpr int CopiesLengthOffset = 1863;
constexpr int WriterSize = 6390;
constexpr int MaxCopiesLength = 0xFFFF;

// `bytes` holds at least BookFixedSize bytes; copies are set by the caller.
void decodeBookFixed(const char *bytes, BookRecord &book);
quint16 copiesLength(const char *bytes);
// Appends the record (fixed part, length, copies) to `out`. Copies longer than
// the 16-bit length can tell are cut to 65535 bytes.
void appendBook(const BookRecord &book, QByteArray &out);
qsizetype bookSize(const BookRecord &book);

void decodeWriter(const char *bytes, WriterRecord &writer);
void appendWriter(const WriterRecord &writer, QByteArray &out);

} // namespace RecordCodec
