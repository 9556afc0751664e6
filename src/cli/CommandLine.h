#pragma once

#include <QHash>
#include <QStringList>

// A small parser for "positional args and --options" shared by the commands.
class CommandLine {
public:
    // `valueOptions` take a value (--books 10), `flags` stand alone.
    CommandLine(const QStringList &args, const QStringList &valueOptions, const QStringList &flags);

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    const QStringList &positional() const { return m_positional; }
    bool isSet(const QString &option) const;
    QString value(const QString &option, const QString &fallback = {}) const;
    // A non-negative whole number; sets *ok false when the value is not one.
    qint64 number(const QString &option, qint64 fallback, bool *ok) const;
    // A comma-separated list of item numbers 0–25.
    QList<int> itemList(const QString &option, bool *ok) const;

private:
    QStringList m_positional;
    QStringList m_set;
    QHash<QString, QString> m_values;
    QString m_error;
};
