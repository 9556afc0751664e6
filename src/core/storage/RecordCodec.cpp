/*
 * Converts book and writer records to and from their fixed byte layouts. Each record type has one
 * list of its fields in file order, and a Reader or a Writer walks that list, so reading and
 * writing cannot disagree on order. Text fields are copied raw at their full width, and 16-bit
 * integers are little-endian. A book's copies text follows its fixed part, behind a 16-bit length.
 */
#include "core/storage/RecordCodec.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

class Reader {
public:
    // Nothing here checks bounds, so the caller must supply the whole record's bytes.
    explicit Reader(const char *bytes) : m_at(bytes) {}
    template <std::size_t N>
    void operator()(FixedText<N> &field)
    {
        std::memcpy(field.bytes.data(), m_at, N);
        m_at += N;
    }
    void operator()(qint16 &value)
    {
        value = qFromLittleEndian<qint16>(m_at);
        m_at += 2;
    }

private:
    const char *m_at;
};

class Writer {
public:
    explicit Writer(char *out) : m_at(out) {}
    template <std::size_t N>
    void operator()(const FixedText<N> &field)
    {
        std::memcpy(m_at, field.bytes.data(), N);
        m_at += N;
    }
    void operator()(qint16 value)
    {
        qToLittleEndian<qint16>(value, m_at);
        m_at += 2;
    }
    char *position() const { return m_at; }

private:
    char *m_at;
};

// The fixed fields of a book in file order; one list for reading and writing.
template <typename Book, typename Visit>
void forEachBookField(Book &b, Visit &&visit)
{
    visit(b.title);
    visit(b.author);
    visit(b.publisher);
    visit(b.genre);
    visit(b.language);
    visit(b.year);
    visit(b.rating);
    visit(b.isbn);
    visit(b.part);
    visit(b.collection);
    visit(b.translator);
    visit(b.editionNumber);
    visit(b.note);
    visit(b.coverImage);
    visit(b.pages);
    visit(b.originalTitle);
    visit(b.editor);
    visit(b.seriesName);
    visit(b.coverAuthor);
    visit(b.illustrator);
    visit(b.originalPublisher);
    visit(b.placeOfPublication);
    visit(b.shelfMark);
    visit(b.accessionNumber);
    visit(b.binding);
}

template <typename W, typename Visit>
void forEachWriterField(W &w, Visit &&visit)
{
    visit(w.name);
    visit(w.lifeDates);
    visit(w.note);
    // Every title slot is visited, so a writer record always holds the full books array.
    for (auto &title : w.books)
        visit(title);
    visit(w.photo);
}

} // namespace

namespace RecordCodec {

void decodeBookFixed(const char *bytes, BookRecord &book)
{
    Reader reader(bytes);
    forEachBookField(book, reader);
}

quint16 copiesLength(const char *bytes)
{
    return qFromLittleEndian<quint16>(bytes + CopiesLengthOffset);
}

qsizetype bookSize(const BookRecord &book)
{
    // The copies are capped here the same way appendBook caps them, so the size given matches the
    // bytes appended.
    return BookFixedSize + std::min<qsizetype>(book.copies.size(), MaxCopiesLength);
}

void appendBook(const BookRecord &book, QByteArray &out)
{
    // For example, 70000 bytes of copies give a length of 65535, and only the first 65535 bytes
    // are written.
    const qsizetype copies = std::min<qsizetype>(book.copies.size(), MaxCopiesLength);
    const qsizetype start = out.size();
    out.resize(start + BookFixedSize + copies);
    Writer writer(out.data() + start);
    forEachBookField(book, writer);
    char *at = writer.position();
    // The length goes where the fixed fields end, which is where copiesLength() reads it back.
    qToLittleEndian<quint16>(quint16(copies), at);
    std::memcpy(at + 2, book.copies.constData(), std::size_t(copies));
}

void decodeWriter(const char *bytes, WriterRecord &writer)
{
    Reader reader(bytes);
    forEachWriterField(writer, reader);
}

void appendWriter(const WriterRecord &writer, QByteArray &out)
{
    const qsizetype start = out.size();
    out.resize(start + WriterSize);
    Writer w(out.data() + start);
    forEachWriterField(writer, w);
}

} // namespace RecordCodec
