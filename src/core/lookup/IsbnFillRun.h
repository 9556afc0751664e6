#pragma once

#include "core/lookup/LookupResult.h"
#include "core/lookup/LookupSource.h"
#include "core/storage/RecordChange.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class LookupService;
struct BaseState;

// Fills books that wait for it (a valid ISBN and no title, as a scan with
// no answering source leaves them) from the lookup sources, one book after
// another: the items each book leaves empty are written from the first
// book the sources return. Every book it fills is kept in one record
// change, so the whole run is one step to undo.
class IsbnFillRun final : public QObject {
    Q_OBJECT

public:
    struct Summary {
        int total = 0;  // books the run was to fill
        int asked = 0;  // books looked up before the end or the cancel
        int filled = 0;
        bool cancelled = false;
        QStringList notFound; // ISBNs no source knew
        QStringList failed;   // "ISBN: reason" of books no source could be asked for
        QStringList notes;    // what the fields could not keep
    };

    IsbnFillRun(BaseState &base, QObject *parent = nullptr);
    ~IsbnFillRun() override;

    LookupService &service() { return *m_service; }
    // Starts filling `records`; `finished` follows later, never from within.
    void start(const QList<int> &records, const QList<LookupSource> &sources);
    // Stops after the book being looked up: what was filled stays filled.
    void cancel();
    bool isRunning() const { return m_running; }
    // The change of every book filled so far (empty when none was).
    RecordChange takeChange();

    // The summary in Czech, a line each: the counts, then the details.
    static QString summaryText(const Summary &summary);
    static QString stepLabel() { return QStringLiteral("Doplnění knih podle ISBN"); }

Q_SIGNALS:
    // Before each lookup: how many are done, of how many, and which ISBN is next.
    void progress(int done, int total, const QString &isbn);
    void finished(const IsbnFillRun::Summary &summary);

private:
    void next();
    void answered(const LookupResult &result);
    void finish();

    BaseState &m_base;
    LookupService *m_service = nullptr;
    QList<LookupSource> m_sources;
    QList<int> m_records;
    int m_position = 0;
    bool m_running = false;
    Summary m_summary;
    RecordChange m_change;
};
