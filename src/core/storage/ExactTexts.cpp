/*
 * Copy-on-write: every change builds a new map from the old one and swaps the pointer, so earlier
 * copies keep seeing the old map. Removing the last item goes back to a null pointer.
 */
#include "core/storage/ExactTexts.h"

void ExactTexts::set(int item, const QString &text)
{
    auto texts = m_texts ? std::make_shared<QMap<int, QString>>(*m_texts) : std::make_shared<QMap<int, QString>>();
    texts->insert(item, text);
    m_texts = std::move(texts);
}

void ExactTexts::remove(int item)
{
    if (!has(item))
        return;
    auto texts = std::make_shared<QMap<int, QString>>(*m_texts);
    texts->remove(item);
    if (texts->isEmpty())
        m_texts.reset();
    else
        m_texts = std::move(texts);
}

bool ExactTexts::operator==(const ExactTexts &other) const
{
    // Equal pointers, two nulls included, mean equal sets without comparing the maps.
    if (m_texts == other.m_texts)
        return true;
    if (!m_texts || !other.m_texts)
        return false;
    return *m_texts == *other.m_texts;
}
