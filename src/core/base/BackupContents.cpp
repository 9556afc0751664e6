/*
 * Counts what a backup generation holds so it can be shown. Books and writers come from
 * BackupGenerations, and open loans are counted by reading the generation's loans file. A
 * generation with no loans file has zero loans and counts as readable. An oversized or unopenable
 * one is unreadable. description() joins the three counts into one Czech phrase.
 */
#include "core/base/BackupContents.h"

#include "core/loans/LoansFile.h"
#include "core/storage/CzechPlural.h"

#include <QFile>

namespace {

const CzechPlural::Forms LoanWord{QStringLiteral("výpůjčka"), QStringLiteral("výpůjčky"), QStringLiteral("výpůjček")};

} // namespace

BackupContents BackupContents::of(const BackupGeneration &generation)
{
    BackupContents contents;
    contents.books = BackupGenerations::bookCount(generation);
    contents.writers = BackupGenerations::writerCount(generation);
    if (!generation.files.contains(BaseFiles::LoansFile))
        return contents;
    QFile file(generation.folder + BaseFiles::LoansFile);
    if (file.size() > LoansFile::MaxSize || !file.open(QIODevice::ReadOnly)) {
        contents.loansReadable = false;
        return contents;
    }
    const LoansFile::ReadResult read = LoansFile::read(file);
    contents.loansReadable = read.ok;
    for (const Loan &loan : read.content.loans) {
        if (loan.isOpen())
            ++contents.loans;
    }
    return contents;
}

QString BackupContents::loansText() const
{
    if (!loansReadable)
        return QStringLiteral("výpůjčky nelze přečíst");
    return loans == 0 ? QStringLiteral("bez výpůjček") : CzechPlural::counted(loans, LoanWord);
}

QString BackupContents::description() const
{
    // Only a readable zero joins its last part by a comma, since it reads "bez výpůjček".
    // Unreadable loans and any nonzero count join by "a".
    const QString format = loans == 0 && loansReadable ? QStringLiteral("%1, %2, %3") : QStringLiteral("%1, %2 a %3");
    return format.arg(CzechPlural::counted(books, CzechPlural::Book), CzechPlural::counted(writers, CzechPlural::Author),
             loansText());
}
