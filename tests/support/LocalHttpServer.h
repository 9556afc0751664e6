#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// A web server on 127.0.0.1 for the tests: answers every GET with one stored
// body (or keeps silent) and remembers the paths asked for. Lives on the
// test's thread; the clients under test are asynchronous, so the test's
// waiting lets it answer.
class LocalHttpServer final : public QObject {
public:
    LocalHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
    }
    quint16 port() const { return m_server.serverPort(); }
    void setBody(const QByteArray &body, int status = 200)
    {
        m_body = body;
        m_status = status;
    }
    // The answer for a request whose path contains `key`; others get the body.
    void setBodyFor(const QByteArray &key, const QByteArray &body) { m_keyed.append({key, body}); }
    // The status for a request whose path contains `key` (a 404 for one book).
    void setStatusFor(const QByteArray &key, int status) { m_keyedStatus.append({key, status}); }
    void setSilent(bool silent) { m_silent = silent; }
    // Sends the headers, then the body one byte every `intervalMs` (0: all
    // at once), as a server that never quite stops answering.
    void setTrickle(int intervalMs) { m_trickleMs = intervalMs; }
    const QList<QByteArray> &paths() const { return m_paths; }

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        }
    }
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        const QByteArray path = buffer.split(' ').value(1);
        m_paths.append(path);
        buffer.clear();
        if (m_silent)
            return;
        QByteArray body = m_body;
        for (const auto &keyed : m_keyed) {
            if (path.contains(keyed.first))
                body = keyed.second;
        }
        int status = m_status;
        for (const auto &keyed : m_keyedStatus) {
            if (path.contains(keyed.first))
                status = keyed.second;
        }
        const QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\n"
                                "Connection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
        if (m_trickleMs <= 0) {
            socket->write(head + body);
            socket->disconnectFromHost();
            return;
        }
        socket->write(head);
        auto *timer = new QTimer(socket);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, body, sent = qsizetype(0)]() mutable {
            if (sent < body.size())
                socket->write(body.mid(sent++, 1));
        });
        timer->start(m_trickleMs);
    }

    QTcpServer m_server;
    QByteArray m_body;
    int m_status = 200;
    QList<QPair<QByteArray, int>> m_keyedStatus;
    bool m_silent = false;
    int m_trickleMs = 0;
    QList<QPair<QByteArray, QByteArray>> m_keyed;
    QList<QByteArray> m_paths;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
