#include "core/search/BookSearch.h"

#include "core/items/ItemNames.h"
#include "core/storage/BookTexts.h"
#include "core/storage/Cp1250.h"
#include "core/storage/Numbers.h"

#include <string_view>

QVector<int> searchAreaItems(const BaseState &base)
{
    QVector<int> areas;
    for (int i = 0; i < base.VisibleItems.upperBound(); ++i) {
        if (Item::isSearchable(base.VisibleItems[i]))
            areas.append(base.VisibleItems[i]);
    }
    return areas;
}

namespace {

// One character as a loose search sees it: lower case, its accents dropped
// ("Č" -> "c"); characters without a plain base letter stay as they are.
QChar foldedChar(QChar c)
{
    const QChar lower = c.toLower();
    if (lower.decompositionTag() != QChar::Canonical)
        return lower;
    return lower.decomposition().front();
}

} // namespace

QString BookSearch::folded(const QString &text)
{
    QString result = text.normalized(QString::NormalizationForm_C); // a pasted "c" + caron is "č"
    for (QChar &c : result)
        c = foldedChar(c);
    return result;
}

BookSearch::BookSearch(const QString &text, const QVector<int> &areas, Matching matching)
    : m_lowered(matching == Matching::Loose ? folded(text) : text.normalized(QString::NormalizationForm_C)),
      m_matching(matching)
{
    m_needle.reserve(m_lowered.size());
    for (QChar c : std::as_const(m_lowered)) {
        const char byte = Cp1250::fromUnicode(c);
        // '?' stands for every character the code page lacks; such a text
        // can occur in no field.
        if (byte == '?' && c != u'?')
            m_representable = false;
        m_needle.append(byte);
    }
    m_number = LeadingNumber(m_lowered);
    for (int item : areas) {
        if (Item::isSearchable(item))
            m_areas.append(item);
    }
    for (int byte = 0; byte < 256; ++byte) {
        const char same = char(byte);
        m_lower[std::size_t(byte)] = matching == Matching::Exact
            ? same
            : Cp1250::fromUnicode(foldedChar(Cp1250::toUnicode(static_cast<unsigned char>(byte))));
        // A character the code page knows only with its accent keeps it.
        if (m_lower[std::size_t(byte)] == '?' && same != '?')
            m_lower[std::size_t(byte)] = Cp1250::toLower(same);
    }
    m_scratch.resize(1024);
}

bool BookSearch::textMatches(QByteArrayView field) const
{
    // The visible value: NULs dropped, trailing blanks cut, lower-cased.
    if (m_scratch.size() < field.size())
        m_scratch.resize(field.size());
    char *out = m_scratch.data();
    qsizetype length = 0;
    for (char c : field) {
        if (c != '\0')
            out[length++] = m_lower[static_cast<unsigned char>(c)];
    }
    while (length > 0 && out[length - 1] == ' ')
        --length;
    if (length == 0 || !m_representable)
        return false;
    const std::string_view value(out, std::size_t(length));
    return value.find(std::string_view(m_needle.constData(), std::size_t(m_needle.size()))) != std::string_view::npos;
}

bool BookSearch::numberMatches(QByteArrayView field) const
{
    return LeadingNumber(CleanFixed(field)) == m_number;
}

bool BookSearch::itemMatches(const BookRecord &book, int item) const
{
    if (!Item::isSearchable(item))
        return false;
    // A text kept exactly beside its field is searched whole, in Unicode.
    if (!book.exact.isEmpty() && BookTexts::hasExactText(book, item)) {
        const QString text = BookTexts::text(book, item);
        if (item == Item::Copies)
            return LeadingNumber(text) == m_number;
        const QString compared = m_matching == Matching::Loose ? folded(text)
                                                               : text.normalized(QString::NormalizationForm_C);
        return !m_lowered.isEmpty() && compared.contains(m_lowered);
    }
    const QByteArrayView field = textItemBytes(book, item);
    if (item == Item::AccessionNumber || item == Item::Copies)
        return numberMatches(field);
    return textMatches(field);
}

bool BookSearch::matches(const BookRecord &book) const
{
    for (int item : m_areas) {
        if (itemMatches(book, item))
            return true;
    }
    return false;
}

void BookSearch::narrow(const BaseState &base, QVector<int> &records) const
{
    const auto kept = std::remove_if(records.begin(), records.end(), [&](int index) {
        return !base.books.isValidIndex(index) || !matches(base.books[index]);
    });
    records.erase(kept, records.end());
}
