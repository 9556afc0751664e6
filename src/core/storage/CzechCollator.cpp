/*
 * Builds one Czech collator on first use: case-blind, digits compared as characters, punctuation
 * counted; all callers share it.
 */
#include "core/storage/CzechCollator.h"

#include <QLocale>

const QCollator &czechCollator()
{
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Czech, QLocale::CzechRepublic)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(false);
        c.setIgnorePunctuation(false);
        return c;
    }();
    return collator;
}
