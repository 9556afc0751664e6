#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

// A date box of the loan dialogs: the date is typed as people write it
// ("15.11.2026", "15. 11. 2026", "15.11.") or picked from a calendar behind
// the box's button. It shows "d. M. yyyy".
class LoanDateBox final : public QLineEdit {
    Q_OBJECT

public:
    LoanDateBox(const QDate &date, QWidget *parent = nullptr);

    // The typed day; invalid when the text is not a date (see LoanDate).
    QDate date() const;
    void setDate(const QDate &date);

    // The calendar offered by the box's button (nullptr until first opened).
    QCalendarWidget *calendar() const { return m_calendar; }
    void showCalendar();

private:
    QCalendarWidget *m_calendar = nullptr;
};
