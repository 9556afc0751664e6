#pragma once

#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtTest>

// YAZ's own test server, yaz-ztest, on a free port of 127.0.0.1. It answers
// any search with sample MARC21 records. Stopped when the object goes.
class ZtestServer {
public:
    ~ZtestServer() { stop(); }

    // False when the program is missing or does not listen in time.
    bool start()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("yaz-ztest"));
        if (program.isEmpty())
            return false;
        m_port = freePort();
        m_process.setProgram(program);
        // -S: one process for all sessions, so stopping it stops them all.
        m_process.setArguments({QStringLiteral("-S"), QStringLiteral("-l"), QStringLiteral("/dev/null"),
                                QStringLiteral("tcp:127.0.0.1:%1").arg(m_port)});
        m_process.start();
        if (!m_process.waitForStarted())
            return false;
        for (int attempt = 0; attempt < 100; ++attempt) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, m_port);
            if (probe.waitForConnected(100))
                return true;
            QThread::msleep(50);
        }
        return false;
    }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished();
    }
    quint16 port() const { return m_port; }

    // A port nothing listens on now.
    static quint16 freePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

private:
    QProcess m_process;
    quint16 m_port = 0;
};
