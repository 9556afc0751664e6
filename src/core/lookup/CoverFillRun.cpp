/*
 * Walks a list of records and asks CoverFetch for one cover at a time, saving each picture it
 * finds through CoverFiles; m_position points at the record whose fetch is in flight. next starts
 * a fetch, fetched files the outcome into the summary and calls next again. finish turns m_written
 * into one RecordChange and emits finished on a later turn of the event loop.
 */
#include "core/lookup/CoverFillRun.h"

#include "core/lookup/CoverFiles.h"
#include "core/lookup/Isbn.h"
#include "core/storage/BaseState.h"
#include "core/storage/FixedText.h"
#include "core/storage/PictureFolder.h"

#include <QMetaObject>

CoverFillRun::CoverFillRun(BaseState &base, QObject *parent)
    : QObject(parent), m_base(base), m_fetch(new CoverFetch(this))
{
    connect(m_fetch, &CoverFetch::finished, this, &CoverFillRun::fetched);
}

CoverFillRun::~CoverFillRun() = default;

QString CoverFillRun::isbnOf(const BookRecord &book)
{
    const QString compact = Isbn::compact(CleanFixed(book.isbn));
    return Isbn::isValid(compact) ? compact : QString();
}

QList<int> CoverFillRun::booksWithoutCover(const RecordArray<BookRecord> &books)
{
    QList<int> records;
    for (int i = 0; i < books.count(); ++i) {
        const BookRecord &book = books[i];
        if (!isDeleted(book) && CleanFixed(book.coverImage).isEmpty() && !isbnOf(book).isEmpty())
            records.append(i);
    }
    return records;
}

void CoverFillRun::start(const QList<int> &records)
{
    // A second start during a run is ignored, and the running list is kept.
    if (m_running)
        return;
    m_records = records;
    m_position = 0;
    m_summary = Summary();
    m_summary.total = int(records.size());
    m_written.clear();
    m_change = RecordChange();
    m_running = true;
    // This is queued, so the first progress signal and the first fetch come after start has
    // returned.
    QMetaObject::invokeMethod(this, &CoverFillRun::next, Qt::QueuedConnection);
}

void CoverFillRun::next()
{
    if (!m_running)
        return;
    if (m_position >= m_records.size()) {
        finish();
        return;
    }
    // The ISBN is read from the record again here and in fetched, not kept from when the list was
    // made.
    const QString isbn = isbnOf(m_base.books[m_records.at(m_position)]);
    Q_EMIT progress(m_position, int(m_records.size()), isbn);
    ++m_summary.asked;
    m_fetch->start(isbn);
}

void CoverFillRun::fetched(const CoverFetch::Result &result)
{
    if (!m_running)
        return;
    const int record = m_records.at(m_position);
    const QString isbn = isbnOf(m_base.books[record]);
    switch (result.outcome) {
    case CoverFetch::Outcome::None:
        m_summary.none.append(isbn);
        break;
    case CoverFetch::Outcome::Failed:
        m_summary.failed.append(QStringLiteral("%1: %2").arg(isbn, result.error));
        break;
    case CoverFetch::Outcome::Found: {
        // A picture that cannot be written counts as failed, not as added. The reason names the
        // covers folder.
        const QString name = CoverFiles::keep(m_base.folder, isbn, result.bytes, result.suffix);
        if (!name.isEmpty())
            m_written.append({record, name});
        else
            m_summary.failed.append(QStringLiteral("%1: obálku nelze uložit do složky %2")
                                        .arg(isbn, PictureFolder::covers(m_base.folder).folder()));
        break;
    }
    }
    ++m_position;
    // Starting the next fetch from here does not nest calls, because start only sends the request
    // and returns.
    next();
}

void CoverFillRun::cancel()
{
    if (!m_running)
        return;
    m_fetch->cancel();
    // Nothing half-added: the pictures of this run go again.
    const PictureFolder folder = PictureFolder::covers(m_base.folder);
    // Every picture written in this run is removed and m_written is emptied, so finish records no
    // cover at all and added ends as 0.
    for (const auto &written : std::as_const(m_written))
        folder.remove(written.second);
    m_written.clear();
    m_summary.cancelled = true;
    finish();
}

void CoverFillRun::finish()
{
    m_running = false;
    // The change is built only at the end, so no record shows a cover during the run. Each book
    // goes to keepBook before its cover item is set, the same order IsbnFillRun::answered uses
    // before storing items.
    m_change = RecordChange(m_base, stepLabel());
    for (const auto &[record, name] : std::as_const(m_written)) {
        m_change.keepBook(m_base, record);
        SetFixed(m_base.books[record].coverImage, name);
    }
    m_change.finish(m_base);
    m_summary.added = int(m_written.size());
    m_written.clear();
    const Summary summary = m_summary;
    // Never from within start() or cancel()'s caller's stack frame of a fetch.
    QMetaObject::invokeMethod(
        this, [this, summary] { Q_EMIT finished(summary); }, Qt::QueuedConnection);
}

RecordChange CoverFillRun::takeChange()
{
    return std::move(m_change);
}

QString CoverFillRun::summaryText(const Summary &summary)
{
    QStringList lines;
    // For example, 3 covers added of 5 with one ISBN the service lacks gives the counts line, then
    // "Služba obálku nemá: <ISBN>.".
    lines.append(QStringLiteral("Doplněno obálek: %1 z %2.").arg(summary.added).arg(summary.total));
    if (summary.cancelled)
        lines.append(QStringLiteral("Doplňování bylo přerušeno; žádná obálka nebyla přidána."));
    if (!summary.none.isEmpty())
        lines.append(QStringLiteral("Služba obálku nemá: %1.").arg(summary.none.join(QStringLiteral(", "))));
    if (!summary.failed.isEmpty()) {
        lines.append(QStringLiteral("Nepodařilo se doplnit:"));
        lines += summary.failed;
    }
    return lines.join(u'\n');
}
