#pragma once

#include <QDate>

#include <functional>

// The one "today" of everything about loans (the dates offered, what is
// overdue). It is the system's date unless a test fixes it.
namespace LoanClock {

QDate today();
// Replaces the clock; an empty function brings back the system's date.
void setSource(std::function<QDate()> source);

} // namespace LoanClock
