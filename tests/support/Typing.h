#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

namespace Typing {

// Types a text key by key, Czech letters included (QTest::keyClicks knows
// only ASCII): each character arrives as the text of one key press.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        const Qt::Key key = c.isLetterOrNumber() || c.isSpace() ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
    }
}

} // namespace Typing
