/*
 * Downloads the cover of one ISBN and turns the reply into a Result. start builds the request from
 * serviceAddress and coverUrl, keeps the reply in m_reply and hooks three handlers: one checks
 * each redirect, one aborts the transfer past MaxBytes, and one passes the finished reply to done.
 * done acts only on the reply still held in m_reply, so a fetch that was cancelled or replaced
 * never reports. It checks the two abort flags, then a 404, then network errors, and leaves the
 * bytes to pictureSuffix.
 */
#include "core/lookup/CoverFetch.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

namespace {

const char ServiceVariable[] = "SVAZKOVNA_COVERS_URL";

// No front cover is larger than this many pixels a side.
constexpr int MaxSide = 20000;

} // namespace

CoverFetch::CoverFetch(QObject *parent) : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    // With this policy Qt follows a redirect only after redirectAllowed is emitted on the reply.
    // This lets the redirected handler in start refuse a target.
    m_network->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
}

CoverFetch::~CoverFetch()
{
    cancel();
}

QString CoverFetch::serviceAddress()
{
    const QString set = qEnvironmentVariable(ServiceVariable).trimmed();
    return set.isEmpty() ? QStringLiteral("https://covers.openlibrary.org") : set;
}

QUrl CoverFetch::coverUrl(const QString &service, const QString &isbn)
{
    QString base = service;
    while (base.endsWith(u'/'))
        base.chop(1);
    QUrl url(base + QStringLiteral("/b/isbn/") + isbn + QStringLiteral("-L.jpg"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("default"), QStringLiteral("false"));
    url.setQuery(query);
    return url;
}

QString CoverFetch::pictureSuffix(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    const QByteArray format = reader.format().toLower();
    QString suffix;
    if (format == "jpeg" || format == "jpg")
        suffix = QStringLiteral("jpg");
    else if (format == "png" || format == "gif" || format == "bmp")
        suffix = QString::fromLatin1(format);
    if (suffix.isEmpty())
        return {};
    // The size comes from the header before any decoding. A picture that claims, say, 30000 pixels
    // on one side is refused without being decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaxSide || size.height() > MaxSide)
        return {};
    // A header alone is not a picture: it has to decode whole.
    const QImage picture = reader.read();
    return picture.isNull() ? QString() : suffix;
}

void CoverFetch::start(const QString &isbn)
{
    cancel();
    m_tooLarge = false;
    m_badRedirect = false;
    QNetworkRequest request(coverUrl(serviceAddress(), isbn));
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Svazkovna"));
    request.setTransferTimeout(TimeoutSeconds * 1000);
    request.setMaximumRedirectsAllowed(MaxRedirects);
    QNetworkReply *reply = m_network->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl &target) {
        const QString scheme = target.scheme().toLower();
        // A target with another scheme or with no host aborts the reply. m_badRedirect lets done
        // give the real reason instead of a plain abort error.
        if ((scheme == u"https" || scheme == u"http") && !target.host().isEmpty()) {
            Q_EMIT reply->redirectAllowed();
        } else {
            m_badRedirect = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
        // total is the announced length (-1 when unknown), so an oversized answer is refused as
        // soon as its header says so. received catches an answer that has no length or a false
        // one.
        if (received > MaxBytes || total > MaxBytes) {
            m_tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { done(reply); });
}

void CoverFetch::cancel()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    // Disconnecting first keeps the abort from reaching done, so no finished is emitted for a
    // cancelled fetch.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void CoverFetch::done(QNetworkReply *reply)
{
    if (reply != m_reply)
        return;
    m_reply = nullptr;
    reply->deleteLater();
    Result result;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The abort flags are checked first because an abort of our own also leaves the reply with an
    // error. The 404 check comes before the error check because Qt reports a 404 as an error too,
    // yet here it only means the service has no cover.
    if (m_tooLarge) {
        result.error = QStringLiteral("obrázek je větší než %1 MB").arg(MaxBytes / (1024 * 1024));
    } else if (m_badRedirect) {
        result.error = QStringLiteral("služba odkázala na adresu, která není http ani https");
    } else if (status == 404) {
        result.outcome = Outcome::None;
    } else if (reply->error() != QNetworkReply::NoError) {
        result.error = reply->errorString();
    } else {
        // Reading one byte past the limit tells an answer of exactly MaxBytes apart from a longer
        // one.
        const QByteArray bytes = reply->read(MaxBytes + 1);
        const QString suffix = bytes.size() > MaxBytes ? QString() : pictureSuffix(bytes);
        if (bytes.size() > MaxBytes) {
            result.error = QStringLiteral("obrázek je větší než %1 MB").arg(MaxBytes / (1024 * 1024));
        } else if (suffix.isEmpty()) {
            result.error = QStringLiteral("služba neposlala obrázek");
        } else {
            result.outcome = Outcome::Found;
            result.bytes = bytes;
            result.suffix = suffix;
        }
    }
    Q_EMIT finished(result);
}
