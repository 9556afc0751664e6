#pragma once

#include <QBuffer>

// A write device that takes `capacity` bytes and then fails, as a full disk
// does: the write that crosses the limit writes only part of its bytes.
class FailingDevice final : public QBuffer {
public:
    explicit FailingDevice(qint64 capacity) : m_capacity(capacity) {}

protected:
    qint64 writeData(const char *data, qint64 len) override
    {
        const qint64 room = std::max<qint64>(0, m_capacity - size());
        if (room == 0) {
            setErrorString(QStringLiteral("Na disku není místo."));
            return -1;
        }
        return QBuffer::writeData(data, std::min(room, len));
    }

private:
    qint64 m_capacity;
};
