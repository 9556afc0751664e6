#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A MARC21 bibliographic record, decoded: its leader and its fields with
// their subfields, every text in Unicode.
struct MarcRecord {
    struct Subfield {
        QChar code;
        QString value;
    };
    struct Field {
        QString tag;
        QString indicators;       // two characters for data fields
        QString controlValue;     // control fields (00x) only
        QList<Subfield> subfields;

        // The first subfield of that code, empty when none.
        QString subfield(QChar code) const;
        QStringList values(QChar code) const;
    };

    QString leader;
    QList<Field> fields;

    QList<const Field *> all(const QString &tag) const;
    const Field *first(const QString &tag) const;

    // Decodes ISO 2709 bytes through YAZ: UTF-8 records (leader position 9
    // "a") as they are, others from MARC-8. False, with a Czech reason, when
    // the bytes are no record.
    static bool fromIso2709(const QByteArray &bytes, MarcRecord *record, QString *error);
    // Reads a MARCXML record (the form YAZ writes).
    static bool fromMarcXml(const QByteArray &xml, MarcRecord *record, QString *error);
};
