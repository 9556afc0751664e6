#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <memory>

// The texts of a record's items exactly as the user entered them, for the
// items whose fixed cp1250 field could not hold them (a letter outside the
// code page, a text longer than the field). Most records have none, so an
// empty set costs one null pointer; copies share their texts until written.
class ExactTexts {
public:
    bool isEmpty() const { return !m_texts; }
    bool has(int item) const { return m_texts && m_texts->contains(item); }
    // The item's exact text; a null string when it has none.
    QString text(int item) const { return m_texts ? m_texts->value(item) : QString(); }
    QList<int> items() const { return m_texts ? m_texts->keys() : QList<int>(); }

    void set(int item, const QString &text);
    void remove(int item);
    void clear() { m_texts.reset(); }

    bool operator==(const ExactTexts &other) const;

private:
    std::shared_ptr<const QMap<int, QString>> m_texts;
};
