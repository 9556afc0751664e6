#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Packs one named stream into an OLE2 compound file, the container that
// Excel 97–2003 workbooks live in.
class CompoundFileWriter
{
public:
    explicit CompoundFileWriter(QIODevice *device);

    // Class id of the root storage as its 16 stored bytes (empty: all zero).
    void setRootClassId(const QByteArray &classId);

    // Writes the whole file: a root storage holding the single stream.
    // Returns false and sets errorString() when the device refuses a write.
    bool write(const QString &streamName, const QByteArray &stream);

    QString errorString() const;

private:
    bool writeBytes(const char *data, qint64 size);

    QIODevice *m_device;
    QByteArray m_rootClassId;
    QString m_error;
};
