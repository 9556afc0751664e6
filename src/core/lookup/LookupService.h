#pragma once

#include "core/lookup/LookupResult.h"
#include "core/lookup/LookupSource.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Looks an ISBN up in every given source at once and reports, when the last
// one has answered, the books in the order of the sources. A Z39.50 search
// runs on a worker thread, an Open Library request asynchronously; each has
// a time-out and all can be cancelled, so the window that asked never waits.
class LookupService final : public QObject {
    Q_OBJECT

public:
    // Silence longer than the time-out ends a request; the deadline ends it
    // however it trickles along.
    static constexpr int DefaultTimeoutSeconds = 10;
    static constexpr int DefaultDeadlineSeconds = 30;
    // An answer larger than this is no description of one book.
    static constexpr qint64 MaxAnswerBytes = 4 * 1024 * 1024;

    explicit LookupService(QObject *parent = nullptr);
    ~LookupService() override;
    LookupService(const LookupService &) = delete;
    LookupService &operator=(const LookupService &) = delete;

    void setTimeoutSeconds(int seconds) { m_timeoutSeconds = seconds; }
    // The whole lookup, from start to the last answer, ends after this.
    void setDeadlineSeconds(int seconds) { m_deadlineSeconds = seconds; }
    // Starts a lookup, cancelling one still running. `finished` always
    // follows, later, never from within this call.
    void start(const QString &isbn, const QList<LookupSource> &sources);
    // Drops the running lookup: no `finished` comes for it.
    void cancel();
    bool isRunning() const { return m_remaining > 0; }

    // The message for a number whose check digit is wrong.
    static QString invalidIsbnText();
    static QString noSourceText();
    // The reasons of a source that answered too slowly or too much.
    static QString deadlineText(int seconds);
    static QString tooLongText();

Q_SIGNALS:
    void finished(const LookupResult &result);

private:
    struct Answer {
        QList<FoundBook> books;
        QString error;
    };
    void startZ3950(int index, const LookupSource &source, const QString &isbn);
    void startOpenLibrary(int index, const LookupSource &source, const QString &isbn);
    void openLibraryDone(int generation, int index, const LookupSource &source, QNetworkReply *reply);
    void answered(int generation, int index, const Answer &answer);
    void deadlinePassed(int generation);
    void finishSoon(const LookupResult &result);

    QNetworkAccessManager *m_network = nullptr;
    int m_timeoutSeconds = DefaultTimeoutSeconds;
    int m_deadlineSeconds = DefaultDeadlineSeconds;
    QTimer *m_deadline = nullptr;
    int m_generation = 0;
    int m_remaining = 0;
    QString m_isbn;
    QVector<Answer> m_answers;
    QVector<bool> m_hasAnswered;
    QStringList m_sourceNames;
    QList<QNetworkReply *> m_replies;
    std::shared_ptr<std::atomic_bool> m_cancelled;
};
