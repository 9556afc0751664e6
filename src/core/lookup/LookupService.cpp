/*
 * Runs one ISBN lookup across several sources at once and gathers their answers into a single
 * LookupResult. start checks the number and arms an overall deadline. It then launches each
 * source: a Z39.50 search on the global thread pool, an Open Library request through the network
 * manager, or, for a source with a settings problem, a queued answer carrying that problem. Every
 * path ends in answered, which fills the slot of that source's index and emits finished once the
 * remaining count reaches zero. A generation counter, raised by cancel, tags each callback so that
 * late answers of a dropped lookup are ignored, and a shared atomic flag tells worker threads to
 * stop.
 */
#include "core/lookup/LookupService.h"

#include "core/lookup/Isbn.h"
#include "core/lookup/LookupSources.h"
#include "core/lookup/OpenLibraryAnswer.h"
#include "core/lookup/Z3950Search.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

namespace {

// Why the service itself aborted a reply, kept on the reply so that its
// error names the real reason and not a mere cancel.
const char *const AbortReason = "svazkovnaAbortReason";
// The value stored under AbortReason; a reply without the property reads as 0 through toInt and so
// counts as not aborted for size.
constexpr int AbortedTooLong = 1;

// The size abort is checked first because an aborted reply reports OperationCanceledError, which
// the switch would turn into a time-out text. Qt ends a reply whose transfer time-out ran out with
// OperationCanceledError as well, hence its grouping with TimeoutError.
QString networkReason(const LookupSource &source, QNetworkReply *reply, int timeoutSeconds)
{
    if (reply->property(AbortReason).toInt() == AbortedTooLong)
        return LookupService::tooLongText();
    switch (reply->error()) {
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("server %1 nebyl nalezen (chybí připojení k síti?)").arg(source.host);
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("spojení se serverem %1:%2 se nepodařilo navázat (server nedostupný)")
            .arg(source.host)
            .arg(source.port);
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("server neodpověděl do %1 s").arg(timeoutSeconds);
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("server ukončil spojení");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("zabezpečené spojení se serverem se nepodařilo ověřit");
    default:
        break;
    }
    // Reached only for errors not listed above; an HTTP failure shows its status, e.g. "server
    // odpověděl chybou 404", and with no status (0) Qt's own error string is used.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 0)
        return QStringLiteral("server odpověděl chybou %1").arg(status);
    return QStringLiteral("chyba sítě: %1").arg(reply->errorString());
}

} // namespace

LookupService::LookupService(QObject *parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)), m_deadline(new QTimer(this))
{
    // The deadline fires once per lookup; start restarts it and cancel stops it.
    m_deadline->setSingleShot(true);
}

LookupService::~LookupService()
{
    // Aborts pending replies and raises the stop flag, so no network answer arrives for a
    // destroyed service; Z39.50 answers are guarded separately by the QPointer in startZ3950.
    cancel();
}

QString LookupService::invalidIsbnText()
{
    return QStringLiteral("Neplatné ISBN – kontrolní číslice nesouhlasí");
}

QString LookupService::noSourceText()
{
    return QStringLiteral("Není zapnutý žádný zdroj pro vyhledávání podle ISBN (Nastavení – Zdroje ISBN).");
}

QString LookupService::deadlineText(int seconds)
{
    return QStringLiteral("server neposlal celou odpověď do %1 s").arg(seconds);
}

QString LookupService::tooLongText()
{
    // 4 * 1024 * 1024 divided by 1024 * 1024 is 4, so the text reads "přes 4 MB".
    return QStringLiteral("odpověď serveru je příliš dlouhá (přes %1 MB), nejde o popis knihy")
        .arg(MaxAnswerBytes / (1024 * 1024));
}

void LookupService::cancel()
{
    // Every queued answer, worker result and finishSoon call of the old lookup carries the old
    // generation and is now dropped.
    ++m_generation;
    m_remaining = 0;
    m_deadline->stop();
    // Removes the lambda that start connected; without this each new start would add another
    // deadline connection.
    m_deadline->disconnect(this);
    // Workers hold their own copies of the shared flag, so setting it reaches a search still
    // running; the reset then gives the next start a fresh flag that is not already set.
    if (m_cancelled)
        m_cancelled->store(true);
    m_cancelled.reset();
    // Each reply is disconnected before abort so that its finished signal no longer reaches
    // openLibraryDone; deleteLater defers the deletion to the event loop.
    const QList<QNetworkReply *> replies = m_replies;
    m_replies.clear();
    for (QNetworkReply *reply : replies) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void LookupService::finishSoon(const LookupResult &result)
{
    const int generation = m_generation;
    // Emits from the event loop, so finished never comes from within start; the captured
    // generation lets a cancel or a new start in between drop this result.
    QTimer::singleShot(0, this, [this, generation, result] {
        if (generation == m_generation)
            Q_EMIT finished(result);
    });
}

void LookupService::start(const QString &isbn, const QList<LookupSource> &sources)
{
    cancel();
    m_isbn = Isbn::compact(isbn);
    LookupResult refused;
    refused.isbn = m_isbn;
    // A refused lookup leaves m_remaining at 0 after cancel, so isRunning is false even though
    // finished still follows.
    if (!Isbn::isValid(isbn)) {
        refused.errors.append(invalidIsbnText());
        finishSoon(refused);
        return;
    }
    if (sources.isEmpty()) {
        refused.errors.append(noSourceText());
        finishSoon(refused);
        return;
    }
    m_cancelled = std::make_shared<std::atomic_bool>(false);
    // One slot per source, so the result keeps the order of the sources whatever order the answers
    // arrive in.
    m_answers = QVector<Answer>(sources.size());
    m_hasAnswered = QVector<bool>(sources.size(), false);
    m_remaining = int(sources.size());
    const int generation = m_generation;
    // The time-outs of the clients restart with every byte; this one does not.
    connect(m_deadline, &QTimer::timeout, this, [this, generation] { deadlinePassed(generation); });
    // std::max keeps a zero or negative setting from arming a 0 ms timer; e.g. 0 becomes 1000 ms.
    m_deadline->start(std::max(1, m_deadlineSeconds) * 1000);
    m_sourceNames.clear();
    for (const LookupSource &source : sources)
        m_sourceNames.append(source.name);
    for (int i = 0; i < sources.size(); ++i) {
        const LookupSource &source = sources.at(i);
        // Such a source is never contacted. Its problem is queued rather than answered directly,
        // so that even when every source has a problem, finished does not come from within start.
        if (const QString problem = LookupSources::problem(source); !problem.isEmpty()) {
            // Reported in its turn, like any other answer.
            QTimer::singleShot(0, this, [this, generation, i, problem] { answered(generation, i, {{}, problem}); });
            continue;
        }
        if (source.kind == LookupSource::Kind::Z3950)
            startZ3950(i, source, m_isbn);
        else
            startOpenLibrary(i, source, m_isbn);
    }
}

void LookupService::startZ3950(int index, const LookupSource &source, const QString &isbn)
{
    // The values are copied before the task starts, so the worker thread reads no member of the
    // service.
    const int generation = m_generation;
    const int timeout = m_timeoutSeconds;
    const std::shared_ptr<std::atomic_bool> cancelled = m_cancelled;
    const QPointer<LookupService> service(this);
    QThreadPool::globalInstance()->start([=] {
        const Z3950Search::Outcome outcome = Z3950Search::run(source, isbn, timeout, *cancelled);
        // After a cancel or the deadline, the result is thrown away; the deadline has already
        // answered for this source.
        if (*cancelled)
            return;
        // Back on the thread of the service, which may be gone by then.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [=] {
                // The call is queued to the application object, so it runs on that object's
                // thread; QPointer is null once the service is deleted.
                if (service)
                    service->answered(generation, index, {outcome.books, outcome.error});
            },
            Qt::QueuedConnection);
    });
}

void LookupService::startOpenLibrary(int index, const LookupSource &source, const QString &isbn)
{
    const int generation = m_generation;
    QUrl url(QStringLiteral("%1://%2:%3%4")
                 .arg(source.port == 443 ? QStringLiteral("https") : QStringLiteral("http"), source.host)
                 .arg(source.port)
                 .arg(OpenLibraryAnswer::requestPath(isbn)));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Svazkovna"));
    // Qt restarts this time-out whenever data arrives, so it catches only silence; the deadline in
    // start bounds a slow trickle.
    request.setTransferTimeout(m_timeoutSeconds * 1000);
    QNetworkReply *reply = m_network->get(request);
    // Kept so that cancel and deadlinePassed can abort the reply.
    m_replies.append(reply);
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64 total) {
        // total is -1 while the size is unknown, so an unknown size never triggers this; the
        // reason is set before abort so that networkReason reports the size rather than a
        // time-out.
        if (received > MaxAnswerBytes || total > MaxAnswerBytes) {
            reply->setProperty(AbortReason, AbortedTooLong);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this,
            [this, generation, index, source, reply] { openLibraryDone(generation, index, source, reply); });
}

void LookupService::openLibraryDone(int generation, int index, const LookupSource &source, QNetworkReply *reply)
{
    // Removed first, so a later cancel does not abort a reply that has already finished.
    m_replies.removeAll(reply);
    reply->deleteLater();
    Answer answer;
    // Either case gives an answer with no books and a sentence such as "Zdroj „Open Library“:
    // server ukončil spojení."
    if (reply->error() != QNetworkReply::NoError || reply->property(AbortReason).toInt() == AbortedTooLong) {
        answer.error = QStringLiteral("Zdroj „%1“: %2.").arg(source.name, networkReason(source, reply, m_timeoutSeconds));
    } else {
        QString error;
        // The read is capped at MaxAnswerBytes as well.
        if (!OpenLibraryAnswer::parse(reply->read(MaxAnswerBytes), source.name, &answer.books, &error))
            answer.error = QStringLiteral("Zdroj „%1“: %2").arg(source.name, error);
    }
    answered(generation, index, answer);
}

void LookupService::answered(int generation, int index, const Answer &answer)
{
    // Ignored are answers of an old generation, indexes outside the slots, answers after the
    // lookup is over (remaining 0), and a second answer for one source, e.g. a worker result
    // arriving after the deadline has answered for that source.
    if (generation != m_generation || index < 0 || index >= m_answers.size() || m_remaining <= 0
        || m_hasAnswered[index])
        return;
    m_answers[index] = answer;
    m_hasAnswered[index] = true;
    // E.g. with three sources, the first two answers bring the count to 2 and then 1 and return;
    // the third brings it to 0 and builds the result.
    if (--m_remaining > 0)
        return;
    m_deadline->stop();
    LookupResult result;
    result.isbn = m_isbn;
    // The slots are walked in source order, not arrival order; books are concatenated and only
    // non-empty errors are kept.
    for (const Answer &each : std::as_const(m_answers)) {
        result.books += each.books;
        if (!each.error.isEmpty())
            result.errors.append(each.error);
    }
    m_cancelled.reset();
    Q_EMIT finished(result);
}

void LookupService::deadlinePassed(int generation)
{
    // A deadline belonging to a finished or replaced lookup does nothing.
    if (generation != m_generation || m_remaining <= 0)
        return;
    // The sources still at work are told to stop; each answers with the
    // deadline as its reason, and the lookup ends now.
    if (m_cancelled)
        m_cancelled->store(true);
    const QList<QNetworkReply *> replies = m_replies;
    m_replies.clear();
    for (QNetworkReply *reply : replies) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    // answered emits finished when the last missing source is filled, and a slot on finished may
    // call start, which raises the generation. The check in the loop condition then stops the
    // loop, so the new lookup's slots are not fed.
    for (int i = 0; i < m_hasAnswered.size() && generation == m_generation; ++i) {
        if (!m_hasAnswered[i])
            answered(generation, i,
                     {{}, QStringLiteral("Zdroj „%1“: %2.").arg(m_sourceNames.value(i), deadlineText(m_deadlineSeconds))});
    }
}
