#pragma once

#include "core/lookup/CoverFetch.h"
#include "core/storage/RecordArray.h"
#include "core/storage/RecordChange.h"
#include "core/storage/Records.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

struct BaseState;

// Fetches front covers for books with an ISBN and no cover, one book after
// another, into the base's picture folder under names the program makes
// from the ISBN ("isbn-9788020412345.jpg"; a name taken already gets "-2"…),
// so no existing file is ever written over. The records learn their covers
// only when the run ends, all of them as one change (one step to undo); a
// cancelled run deletes the pictures it wrote and changes no record.
class CoverFillRun final : public QObject {
    Q_OBJECT

public:
    struct Summary {
        int total = 0; // books the run was to fetch for
        int asked = 0; // books asked for before the end or the cancel
        int added = 0;
        bool cancelled = false;
        QStringList none;   // ISBNs the service has no cover for
        QStringList failed; // "ISBN: reason"
    };

    explicit CoverFillRun(BaseState &base, QObject *parent = nullptr);
    ~CoverFillRun() override;

    // Live books with a valid ISBN and no cover, in record order.
    static QList<int> booksWithoutCover(const RecordArray<BookRecord> &books);
    // The ISBN the service is asked for: the number as its digits.
    static QString isbnOf(const BookRecord &book);

    // Starts fetching for `records`; `finished` follows later, never from within.
    void start(const QList<int> &records);
    // Stops at once: the pictures written so far are deleted, no record changes.
    void cancel();
    bool isRunning() const { return m_running; }
    // The change giving every fetched book its cover (empty when none was).
    RecordChange takeChange();

    // The summary in Czech, a line each: the counts, then the details.
    static QString summaryText(const Summary &summary);
    static QString stepLabel() { return QStringLiteral("Doplnění obálek"); }

Q_SIGNALS:
    // Before each fetch: how many are done, of how many, and which ISBN is next.
    void progress(int done, int total, const QString &isbn);
    void finished(const CoverFillRun::Summary &summary);

private:
    void next();
    void fetched(const CoverFetch::Result &result);
    void finish();

    BaseState &m_base;
    CoverFetch *m_fetch = nullptr;
    QList<int> m_records;
    int m_position = 0;
    bool m_running = false;
    Summary m_summary;
    // Books and the names of the pictures written for them.
    QList<QPair<int, QString>> m_written;
    RecordChange m_change;
};
