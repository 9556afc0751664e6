#include "core/import/DuplicateRule.h"

#include "core/items/ItemNames.h"
#include "core/items/ItemText.h"
#include "core/lookup/Isbn.h"
#include "core/storage/BookTexts.h"
#include "core/storage/Cp1250.h"
#include "core/storage/Records.h"

#include <vector>

namespace DuplicateRule {

namespace {

bool isMark(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
           || category == QChar::Mark_Enclosing;
}

// The compatibility decomposition of each character the record fields can
// hold (Latin letters with their accents, the cp1250 punctuation), made once:
// a decomposition is per character, so a text decomposes as its characters do.
constexpr char16_t TableEnd = 0x2200;
const QString &decomposition(char16_t c)
{
    static const std::vector<QString> table = [] {
        std::vector<QString> decompositions(TableEnd);
        for (char16_t u = 0; u < TableEnd; ++u) {
            if (!QChar::isSurrogate(u))
                decompositions[u] = QString(QChar(u)).normalized(QString::NormalizationForm_KD);
        }
        return decompositions;
    }();
    return table[c];
}

// Appends a character's decomposed parts: marks dropped, letters and digits
// lower-cased, anything else read as a blank between words.
void foldDecomposed(QStringView parts, QString &out, qsizetype start, bool &blankPending)
{
    for (const QChar part : parts) {
        if (isMark(part))
            continue;
        if (part.isLetterOrNumber()) {
            if (blankPending && out.size() > start)
                out += QLatin1Char(' ');
            blankPending = false;
            out += part.toLower();
        } else {
            blankPending = true;
        }
    }
}

// Folds one more character of a text whose folded form grows in `out` from
// `start`.
inline void foldCharacter(char16_t c, QString &out, qsizetype start, bool &blankPending)
{
    if (c < 0x80) {
        // Plain ASCII needs no decomposition.
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z')) {
            if (blankPending && out.size() > start)
                out += QLatin1Char(' ');
            blankPending = false;
            out += QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
        } else {
            blankPending = true;
        }
        return;
    }
    // Characters beyond the table decompose on the spot.
    const QString rare = c < TableEnd && !QChar::isSurrogate(c)
                             ? QString()
                             : QString(QChar(c)).normalized(QString::NormalizationForm_KD);
    foldDecomposed(rare.isNull() ? decomposition(c) : QStringView(rare), out, start, blankPending);
}

void foldText(QStringView text, QString &out)
{
    const qsizetype start = out.size();
    bool blankPending = false;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        if (!QChar::isSurrogate(c)) {
            foldCharacter(c, out, start, blankPending);
        } else {
            // A surrogate pair decomposes as one character.
            const qsizetype length = QChar::isHighSurrogate(c) && i + 1 < size ? 2 : 1;
            const QString decomposed = text.mid(i, length).toString().normalized(QString::NormalizationForm_KD);
            foldDecomposed(decomposed, out, start, blankPending);
            i += length - 1;
        }
    }
}

// The folded item straight from the field's bytes where the record keeps
// no exact text (every cp1250 character lies in the table).
void foldItem(const BookRecord &book, int item, QString &out)
{
    if (!book.exact.isEmpty() || !BookTexts::isTextItem(item)) {
        foldText(itemText(book, item), out);
        return;
    }
    QByteArray scratch;
    const QByteArrayView bytes = visibleBytes(textItemBytes(book, item), scratch);
    const qsizetype start = out.size();
    bool blankPending = false;
    for (const char byte : bytes)
        foldCharacter(Cp1250::toUnicode(static_cast<unsigned char>(byte)).unicode(), out, start, blankPending);
}

} // namespace

QString folded(const QString &text)
{
    QString out;
    out.reserve(text.size());
    foldText(text, out);
    return out;
}

QString isbnKey(const QString &isbn)
{
    const QString compact = Isbn::compact(isbn);
    if (compact.isEmpty() || !Isbn::isValid(compact))
        return compact;
    return compact.size() == 10 ? Isbn::twin(compact) : compact;
}

Identity identity(const BookRecord &book)
{
    Identity id;
    id.isbnKey = isbnKey(itemText(book, Item::Isbn).trimmed());
    QString key;
    key.reserve(96);
    foldItem(book, Item::Title, key);
    if (!key.isEmpty()) {
        key += QChar(0x1F);
        foldItem(book, Item::Author, key);
        key += QChar(0x1F);
        foldItem(book, Item::Part, key);
        id.titleKey = std::move(key);
    }
    return id;
}

} // namespace DuplicateRule

void DuplicateIndex::add(const DuplicateRule::Identity &identity, int book)
{
    if (!identity.isbnKey.isEmpty() && !m_byIsbn.contains(identity.isbnKey))
        m_byIsbn.insert(identity.isbnKey, book);
    if (!identity.titleKey.isEmpty() && !m_byTitle.contains(identity.titleKey))
        m_byTitle.insert(identity.titleKey, book);
}

int DuplicateIndex::match(const DuplicateRule::Identity &identity) const
{
    if (!identity.isbnKey.isEmpty())
        return m_byIsbn.value(identity.isbnKey, -1);
    if (!identity.titleKey.isEmpty())
        return m_byTitle.value(identity.titleKey, -1);
    return -1;
}

void DuplicateIndex::reserve(qsizetype books)
{
    m_byIsbn.reserve(books);
    m_byTitle.reserve(books);
}
