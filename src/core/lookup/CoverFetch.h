#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// Fetches the front cover of one ISBN from the Open Library covers service
// ("/b/isbn/<ISBN>-L.jpg?default=false"; 404 means it has none). What comes
// back is outside input: redirects are followed only to http and https
// hosts, an answer beyond MaxBytes is cut off and refused, and bytes that
// are no picture (JPEG, PNG, GIF or BMP) are never kept.
class CoverFetch final : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 MaxBytes = 10 * 1024 * 1024;
    static constexpr int TimeoutSeconds = 20;
    static constexpr int MaxRedirects = 5;

    enum class Outcome { Found, None, Failed };
    struct Result {
        Outcome outcome = Outcome::Failed;
        QByteArray bytes;
        QString suffix; // "jpg", "png", "gif" or "bmp" for a cover found
        QString error;  // why it failed, in Czech
    };

    explicit CoverFetch(QObject *parent = nullptr);
    ~CoverFetch() override;

    // The service's address: SVAZKOVNA_COVERS_URL when it is set (tests
    // point it at a local server), else the Open Library covers service.
    static QString serviceAddress();
    static QUrl coverUrl(const QString &service, const QString &isbn);
    // The picture format of the bytes ("jpg"…), empty when they are no
    // picture of a kind a cover may be.
    static QString pictureSuffix(const QByteArray &bytes);

    // Starts fetching, dropping a fetch still running; `finished` follows
    // later, never from within.
    void start(const QString &isbn);
    // Drops the running fetch: no `finished` comes for it.
    void cancel();
    bool isRunning() const { return m_reply != nullptr; }

Q_SIGNALS:
    void finished(const CoverFetch::Result &result);

private:
    void done(QNetworkReply *reply);

    QNetworkAccessManager *m_network = nullptr;
    QNetworkReply *m_reply = nullptr;
    bool m_tooLarge = false;
    bool m_badRedirect = false;
};
