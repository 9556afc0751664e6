#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// Writes small MARC21 records as ISO 2709 bytes, the way a catalogue sends
// them: leader, directory, fields, with UTF-8 text (leader position 9 "a").
class MarcBuilder {
public:
    MarcBuilder &control(const char *tag, const QByteArray &value)
    {
        m_fields.append({QByteArray(tag), value + '\x1e'});
        return *this;
    }
    // Subfields written "a=Title :|b=subtitle /": code, "=", value, "|" between.
    MarcBuilder &data(const char *tag, const char *indicators, const QString &subfields)
    {
        QByteArray bytes(indicators);
        for (const QString &part : subfields.split(u'|')) {
            bytes += '\x1f';
            bytes += part.at(0).toLatin1();
            bytes += part.mid(2).toUtf8();
        }
        m_fields.append({QByteArray(tag), bytes + '\x1e'});
        return *this;
    }
    // Leader position 9: "a" for Unicode, blank for MARC-8 (or a catalogue
    // that does not say).
    MarcBuilder &coding(char position9)
    {
        m_coding = position9;
        return *this;
    }
    QByteArray iso2709() const
    {
        QByteArray directory, body;
        for (const auto &field : m_fields) {
            directory += field.first;
            directory += QByteArray::number(field.second.size()).rightJustified(4, '0');
            directory += QByteArray::number(body.size()).rightJustified(5, '0');
            body += field.second;
        }
        directory += '\x1e';
        const int base = 24 + int(directory.size());
        const int length = base + int(body.size()) + 1;
        QByteArray leader = QByteArray::number(length).rightJustified(5, '0') + "nam " + m_coding + "22" +
                            QByteArray::number(base).rightJustified(5, '0') + "   4500";
        return leader + directory + body + '\x1d';
    }

private:
    QList<QPair<QByteArray, QByteArray>> m_fields;
    char m_coding = 'a';
};
