#pragma once

#include <QBuffer>
#include <QString>

#include <algorithm>

// A device that fails part-way, as a full disk or a broken medium does. It
// takes `capacity` bytes of writes and then refuses: the write that crosses
// the limit writes only part of its bytes. It gives `content` for reading
// until `capacity` bytes were read, then reports a read error.
class FailingDevice final : public QBuffer {
public:
    static inline const QString DiskFullText = QStringLiteral("Na disku není místo.");
    static inline const QString ReadErrorText = QStringLiteral("Chyba čtení");

    explicit FailingDevice(qint64 capacity, const QByteArray &content = {}) : m_capacity(capacity)
    {
        setData(content);
    }

protected:
    qint64 readData(char *data, qint64 len) override
    {
        const qint64 room = m_capacity - m_read;
        if (room <= 0) {
            setErrorString(ReadErrorText);
            return -1;
        }
        const qint64 taken = QBuffer::readData(data, std::min(room, len));
        m_read += std::max<qint64>(0, taken);
        return taken;
    }

    qint64 writeData(const char *data, qint64 len) override
    {
        const qint64 room = m_capacity - m_written;
        if (room <= 0 || len > room)
            setErrorString(DiskFullText);
        if (room <= 0)
            return -1;
        const qint64 taken = QBuffer::writeData(data, std::min(room, len));
        m_written += std::max<qint64>(0, taken);
        return taken;
    }

private:
    qint64 m_capacity;
    qint64 m_read = 0;
    qint64 m_written = 0;
};
