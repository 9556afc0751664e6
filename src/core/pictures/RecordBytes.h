#pragma once

#include <QByteArrayView>
#include <QtEndian>

#include <cstring>

// A bounds-checked little-endian view of one metafile record. A read past the
// end yields zero and marks the view bad, so a record shorter than its kind
// needs is noticed once, after all its fields were read, and never reads
// foreign memory.
class RecordBytes {
public:
    RecordBytes() = default;
    explicit RecordBytes(QByteArrayView bytes) : m_bytes(bytes) {}

    qsizetype size() const { return m_bytes.size(); }
    bool ok() const { return m_ok; }
    QByteArrayView bytes() const { return m_bytes; }

    // True when [offset, offset + length) lies inside the record; the sizes
    // come from the file, so they are checked in 64 bits before any use.
    bool has(qint64 offset, qint64 length) const
    {
        return offset >= 0 && length >= 0 && offset <= size() && length <= size() - offset;
    }

    quint8 u8(qint64 offset) const
    {
        if (!need(offset, 1))
            return 0;
        return static_cast<quint8>(m_bytes[offset]);
    }
    quint16 u16(qint64 offset) const
    {
        if (!need(offset, 2))
            return 0;
        return qFromLittleEndian<quint16>(m_bytes.data() + offset);
    }
    qint16 i16(qint64 offset) const { return static_cast<qint16>(u16(offset)); }
    quint32 u32(qint64 offset) const
    {
        if (!need(offset, 4))
            return 0;
        return qFromLittleEndian<quint32>(m_bytes.data() + offset);
    }
    qint32 i32(qint64 offset) const { return static_cast<qint32>(u32(offset)); }
    float f32(qint64 offset) const
    {
        const quint32 raw = u32(offset);
        float value = 0;
        std::memcpy(&value, &raw, sizeof value);
        return value;
    }

    // A part of the record, or an empty view (and a bad mark) when it does
    // not fit.
    QByteArrayView slice(qint64 offset, qint64 length) const
    {
        if (!need(offset, length))
            return {};
        return m_bytes.sliced(offset, length);
    }

private:
    bool need(qint64 offset, qint64 length) const
    {
        if (has(offset, length))
            return true;
        m_ok = false;
        return false;
    }

    QByteArrayView m_bytes;
    mutable bool m_ok = true;
};
