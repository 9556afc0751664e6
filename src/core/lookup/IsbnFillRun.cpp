/*
 * Looks records up one at a time through LookupService and writes what each answer gives into the
 * book's empty items. Every book written goes into m_change, which is open from start on. next
 * moves to the next record still awaiting filling and starts its lookup. answered takes the record
 * at m_position, moves m_position on and calls next. finish closes m_change, emits a last progress
 * signal and queues finished.
 */
#include "core/lookup/IsbnFillRun.h"

#include "core/items/ItemConversion.h"
#include "core/lookup/BookFill.h"
#include "core/lookup/LookupService.h"
#include "core/storage/BaseState.h"

#include <QTimer>

IsbnFillRun::IsbnFillRun(BaseState &base, QObject *parent)
    : QObject(parent), m_base(base), m_service(new LookupService(this))
{
    connect(m_service, &LookupService::finished, this, &IsbnFillRun::answered);
}

IsbnFillRun::~IsbnFillRun() = default;

void IsbnFillRun::start(const QList<int> &records, const QList<LookupSource> &sources)
{
    // A start during a run is not refused: the running lookup is dropped and the run begins anew.
    m_service->cancel();
    m_sources = sources;
    m_records = records;
    m_position = 0;
    m_summary = {};
    m_summary.total = int(records.size());
    m_change = RecordChange(m_base, stepLabel());
    m_running = true;
    // The call is deferred so that progress and the first lookup come after start returns. The
    // m_running check covers a cancel made before the timer fires.
    QTimer::singleShot(0, this, [this] {
        if (m_running)
            next();
    });
}

void IsbnFillRun::cancel()
{
    if (!m_running)
        return;
    m_service->cancel();
    m_summary.cancelled = true;
    finish();
}

RecordChange IsbnFillRun::takeChange()
{
    RecordChange change = std::move(m_change);
    m_change = RecordChange();
    return change;
}

void IsbnFillRun::next()
{
    while (m_position < m_records.size()) {
        const int record = m_records.at(m_position);
        // A book deleted or filled meanwhile is passed over.
        if (m_base.books.isValidIndex(record) && BookFill::awaitsFilling(m_base.books[record])) {
            const QString isbn = CleanFixed(m_base.books[record].isbn);
            Q_EMIT progress(m_position, int(m_records.size()), isbn);
            ++m_summary.asked;
            m_service->start(isbn, m_sources);
            return;
        }
        ++m_position;
    }
    finish();
}

void IsbnFillRun::answered(const LookupResult &result)
{
    if (!m_running || m_position >= m_records.size())
        return;
    const int record = m_records.at(m_position++);
    const QString isbn = result.isbn;
    if (result.books.isEmpty()) {
        // No books and no errors means the sources answered without a match. With errors, some
        // source could not be asked, and the book is left unchanged, still waiting to be filled.
        if (result.errors.isEmpty())
            m_summary.notFound.append(isbn);
        else
            m_summary.failed.append(QStringLiteral("%1: %2").arg(isbn, result.errors.join(u' ')));
    } else if (m_base.books.isValidIndex(record) && BookFill::awaitsFilling(m_base.books[record])) {
        BookRecord &book = m_base.books[record];
        QStringList notes;
        const QList<BookFill::Change> changes = BookFill::changes(book, result.books.first(), BookFill::Mode::EmptyOnly,
                                                                  &notes);
        // keepBook comes before store, so the book goes into m_change before any of its items are
        // changed.
        m_change.keepBook(m_base, record);
        for (const BookFill::Change &change : changes)
            ItemConversion::store(book, change.item, change.text);
        for (const QString &note : std::as_const(notes))
            m_summary.notes.append(QStringLiteral("%1: %2").arg(isbn, note));
        ++m_summary.filled;
    }
    next();
}

void IsbnFillRun::finish()
{
    m_running = false;
    m_change.finish(m_base);
    // done equals total here even after a cancel, so a progress display always reaches its end.
    Q_EMIT progress(int(m_records.size()), int(m_records.size()), QString());
    const Summary summary = m_summary;
    QTimer::singleShot(0, this, [this, summary] { Q_EMIT finished(summary); });
}

QString IsbnFillRun::summaryText(const Summary &summary)
{
    QStringList lines;
    lines.append(QStringLiteral("Doplněno knih: %1 z %2.").arg(summary.filled).arg(summary.total));
    if (summary.cancelled)
        lines.append(QStringLiteral("Doplňování bylo přerušeno; nedoplněné knihy čekají na příští doplnění."));
    if (!summary.notFound.isEmpty())
        lines.append(QStringLiteral("Nenalezeno v žádném zdroji: %1.").arg(summary.notFound.join(QStringLiteral(", "))));
    if (!summary.failed.isEmpty()) {
        lines.append(QStringLiteral("Nepodařilo se vyhledat (knihy čekají na příští doplnění):"));
        lines += summary.failed;
    }
    if (!summary.notes.isEmpty()) {
        lines.append(QStringLiteral("Co se do položek nevešlo:"));
        lines += summary.notes;
    }
    return lines.join(u'\n');
}
