/*
 * Implements loans and stats, which open a base, read it and print to out. openBase sets the
 * folder, applies the shared refusals, loads the base and refuses a damaged one unless the caller
 * or --force allows it. loans then reads the loan file through LoanBook and prints a tab-separated
 * table with the oldest loans first. stats prints BaseStatistics as "key: value" lines, and puts
 * each table's key in front of every row.
 */
#include "cli/OverviewCommands.h"

#include "cli/CliSupport.h"
#include "cli/CommandLine.h"
#include "core/loans/LoanBook.h"
#include "core/stats/BaseStatistics.h"

#include <algorithm>

namespace {

// Opens the base of the one positional argument; Success or the exit code.
int openBase(const CommandLine &line, BaseState &base, QTextStream &err, bool mayBeDamaged = false)
{
    // The folder is set first, because the refusals and the loader are given the base, not the
    // path.
    base.folder = line.positional().first();
    if (const int refused = refuseUnopenable(base, err); refused != Command::Success)
        return refused;
    const BaseLoader::OpenResult opened = BaseLoader::openBase(base);
    if (opened.outcome != BaseLoader::OpenOutcome::Opened)
        return reportOpenFailure(opened, err);
    // A damaged base passes when the caller allows it or --force is given; refuseDamaged then
    // returns Success.
    return refuseDamaged(opened, mayBeDamaged || line.isSet(ForceOption), err);
}

QString dateText(const QDate &date)
{
    // A missing date gives an empty cell. Any other date prints in ISO form YYYY-MM-DD.
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

// One line of a table: its cells apart by tabs, a tab or line break inside
// a cell (a note) turned into a space.
QString tableLine(const QStringList &cells)
{
    QStringList clean;
    // Each cell is a copy, so replace changes only the copy: a note "a\tb" becomes "a b" and
    // cannot split the row into extra columns.
    for (QString cell : cells)
        clean.append(cell.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' '));
    return clean.join(u'\t');
}

void printTable(QTextStream &out, const QString &key, const BaseStatistics::Table &table)
{
    for (const BaseStatistics::Row &row : table.rows)
        out << key << ' ' << row.name << ": " << row.books << Qt::endl;
}

} // namespace

int LoansCommand::execute(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const QString overdueFlag = QStringLiteral("overdue");
    const QString todayOption = QStringLiteral("today");
    const CommandLine line(args, {todayOption}, {overdueFlag});
    if (!line.isValid() || line.positional().size() != 1)
        return usageError(*this, line.error(), err);
    QDate today = QDate::currentDate();
    if (line.isSet(todayOption)) {
        // --today lets the overdue days be counted for another day. Text that is not an ISO date
        // is a usage error.
        today = QDate::fromString(line.value(todayOption), Qt::ISODate);
        if (!today.isValid())
            return usageError(*this, QStringLiteral("Datum musí mít tvar RRRR-MM-DD."), err);
    }
    BaseState base;
    // The loans are listed from their own file, whatever the book file holds.
    if (const int refused = openBase(line, base, err, true); refused != Success)
        return refused;
    LoanBook loans;
    if (const QString problem = loans.open(base); !problem.isEmpty()) {
        err << problem << Qt::endl;
        return Failure;
    }

    // shown holds indices into loans.loans(), not copies of the loans.
    QVector<int> shown = line.isSet(overdueFlag) ? loans.overdueLoans(today) : loans.openLoans();
    const QVector<Loan> &all = loans.loans();
    // stable_sort puts the oldest loans first and keeps loans lent on the same day in the order
    // LoanBook gave them.
    std::stable_sort(shown.begin(), shown.end(), [&](int a, int b) { return all[a].lent < all[b].lent; });
    // The header row goes through tableLine as well, so it has the same columns as the rows below
    // it.
    out << tableLine({QStringLiteral("kniha"), QStringLiteral("autor"), QStringLiteral("vypůjčitel"),
                      QStringLiteral("půjčeno"), QStringLiteral("vrátit do"), QStringLiteral("dní po termínu"),
                      QStringLiteral("poznámka")})
        << Qt::endl;
    for (int at : std::as_const(shown)) {
        const Loan &loan = all[at];
        // A lost book is still named, so the user knows what to ask back.
        out << tableLine({LoanBook::shownTitle(loan, base), LoanBook::shownAuthor(loan, base), loan.borrower,
                          dateText(loan.lent), dateText(loan.due), QString::number(loan.daysOverdue(today)),
                          loan.note})
            << Qt::endl;
    }
    return Success;
}

int StatsCommand::execute(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const CommandLine line(args, {}, {ForceOption});
    if (!line.isValid() || line.positional().size() != 1)
        return usageError(*this, line.error(), err);
    BaseState base;
    if (const int refused = openBase(line, base, err); refused != Success)
        return refused;
    const BaseStatistics stats = BaseStatistics::of(base);
    out << "books: " << stats.books << Qt::endl;
    out << "writers: " << stats.writers << Qt::endl;
    out << "authors: " << stats.authors << Qt::endl;
    out << "pages: " << stats.pages << Qt::endl;
    out << "covers: " << stats.withCover << Qt::endl;
    out << "rated: " << stats.rated << Qt::endl;
    // The average always has two decimals: 3.456 prints as "3.46".
    out << "average rating: " << QString::number(stats.averageRating, 'f', 2) << Qt::endl;
    // A genre row named N with 12 books prints "genre N: 12". Lines of one table share the same
    // first word.
    printTable(out, QStringLiteral("genre"), stats.byGenre);
    printTable(out, QStringLiteral("language"), stats.byLanguage);
    printTable(out, QStringLiteral("decade"), stats.byDecade);
    printTable(out, QStringLiteral("rating"), stats.byRating);
    printTable(out, QStringLiteral("author"), stats.topAuthors);
    printTable(out, QStringLiteral("publisher"), stats.topPublishers);
    return Success;
}
