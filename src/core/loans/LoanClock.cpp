/*
 * Serves one process-wide date: the set function when there is one, otherwise the system's current
 * date.
 */
#include "core/loans/LoanClock.h"

namespace {

std::function<QDate()> &source()
{
    static std::function<QDate()> fixed;
    return fixed;
}

} // namespace

QDate LoanClock::today()
{
    return source() ? source()() : QDate::currentDate();
}

void LoanClock::setSource(std::function<QDate()> replacement)
{
    source() = std::move(replacement);
}
