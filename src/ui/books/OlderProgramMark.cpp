/*
 * Shows a warning action at the end of a line edit whenever BookTexts::olderProgramLoss reports a
 * loss for its item, with that loss as the tip. It reacts to every change of the box's text.
 */
#include "ui/books/OlderProgramMark.h"

#include "core/storage/BookTexts.h"

#include <QAction>
#include <QLineEdit>
#include <QStyle>

OlderProgramMark::OlderProgramMark(QLineEdit *box, int item)
    : QObject(box), m_box(box), m_item(item),
      m_mark(new QAction(box->style()->standardIcon(QStyle::SP_MessageBoxWarning), QString(), this))
{
    m_mark->setObjectName(QStringLiteral("actStarsiProgram"));
    connect(m_box, &QLineEdit::textChanged, this, &OlderProgramMark::update);
}

void OlderProgramMark::update()
{
    const QString loss = BookTexts::olderProgramLoss(m_item, m_box->text());
    const bool shown = !loss.isEmpty();
    if (shown) {
        // The first letter is raised and a full stop added, so a loss "abc def" becomes "Abc
        // def.".
        const QString tip = loss.left(1).toUpper() + loss.mid(1) + u'.';
        m_mark->setText(tip);
        m_mark->setToolTip(tip);
        m_box->setToolTip(tip);
    }
    // The tips are refreshed on every change, but the action is added or removed only when its
    // visibility flips.
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (shown) {
        m_box->addAction(m_mark, QLineEdit::TrailingPosition);
    } else {
        m_box->removeAction(m_mark);
        m_box->setToolTip(QString());
    }
}
