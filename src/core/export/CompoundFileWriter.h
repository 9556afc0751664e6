#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Packs one named stream into an OLE2 compound file, the container that
// Excel 97–2003 workbooks live in. The stream can be handed over whole or
// piece by piece once its size is known, so a large one never has to be
// held in memory.
class CompoundFileWriter
{
public:
    explicit CompoundFileWriter(QIODevice *device);

    // Class id of the root storage as its 16 stored bytes (empty: all zero).
    void setRootClassId(const QByteArray &classId);

    // Writes the whole file: a root storage holding the single stream.
    // Returns false and sets errorString() when the device refuses a write.
    bool write(const QString &streamName, const QByteArray &stream);

    // The same in pieces: begin() with the stream's exact size, append()
    // its bytes in order, finish() when all are given. Each returns false
    // (errorString() set) on a refused write or when the pieces do not add
    // up to the announced size.
    bool begin(const QString &streamName, quint64 streamSize);
    bool append(const char *data, qint64 size);
    bool finish();

    QString errorString() const;

private:
    bool writeBytes(const char *data, qint64 size);

    QIODevice *m_device;
    QByteArray m_rootClassId;
    QString m_streamName;
    quint64 m_streamSize = 0;
    quint64 m_appended = 0;
    bool m_begun = false;
    QString m_error;
};
