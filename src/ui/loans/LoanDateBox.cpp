/*
 * Keeps a loan date as the box's text and converts it on demand: setDate writes the date through
 * LoanMessages::shortDate, and date() parses whatever text is there now. The trailing button opens
 * a calendar popup that is built on first use and kept as a child of the box for later openings.
 * When shown, the popup reads the current text; a clicked day is written back through setDate.
 */
#include "ui/loans/LoanDateBox.h"

#include "core/loans/LoanClock.h"
#include "core/loans/LoanDate.h"
#include "core/loans/LoanMessages.h"

#include <QAction>
#include <QCalendarWidget>
#include <QIcon>
#include <QStyle>

LoanDateBox::LoanDateBox(const QDate &date, QWidget *parent) : QLineEdit(parent)
{
    setDate(date);
    setPlaceholderText(QStringLiteral("15. 11. 2026"));
    setToolTip(QStringLiteral("Datum jako 15.11.2026, 15. 11. 2026 nebo 15.11. (letošní rok)"));
    // The theme's calendar icon is used when the theme has one; otherwise a Qt standard icon is
    // used, so the button still shows an icon.
    QIcon icon = QIcon::fromTheme(QStringLiteral("x-office-calendar"));
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    QAction *pick = addAction(icon, QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("actKalendar"));
    pick->setToolTip(QStringLiteral("Vybrat v kalendáři"));
    connect(pick, &QAction::triggered, this, &LoanDateBox::showCalendar);
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("28. 12. 2026")) + 48);
}

QDate LoanDateBox::date() const
{
    // Today is passed in for dates typed without a year ("15.11."), which the tooltip offers as
    // this year's.
    return LoanDate::parse(text(), LoanClock::today());
}

void LoanDateBox::setDate(const QDate &date)
{
    setText(LoanMessages::shortDate(date));
}

void LoanDateBox::showCalendar()
{
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setObjectName(QStringLiteral("calKalendar"));
        // A click writes the day into the box, closes the popup and gives focus back to the box,
        // so typing can go on.
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate &picked) {
            setDate(picked);
            m_calendar->hide();
            setFocus();
        });
        // Activating a day only closes the popup; the text changes only through the click handler
        // above.
        connect(m_calendar, &QCalendarWidget::activated, m_calendar, &QWidget::hide);
    }
    const QDate shown = date();
    // If the text does not parse, the calendar opens on today instead.
    m_calendar->setSelectedDate(shown.isValid() ? shown : LoanClock::today());
    m_calendar->adjustSize();
    // A Qt::Popup is a top-level window, so its position is in screen coordinates: just below the
    // box's bottom-left corner.
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus();
}
