#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVector>

// The line format the program's own files beside the record files share
// (loans, exact texts): UTF-8 text, a first line "<name> <version>", then
// one entry per line as fields separated by tabs. In every field a
// backslash, a tab, a line feed and a carriage return are written as \\, \t,
// \n and \r. Lines end with LF; a CR before it and a UTF-8 byte order mark
// (a file saved by a text editor) are accepted, empty lines are skipped.
namespace SideFileLines {

struct Line {
    int number = 0; // counted from 1, the header included
    QStringList fields;
};

struct ReadResult {
    bool ok = true;
    int line = 0;    // the first line that could not be read, 0 for the whole file
    QString problem; // what was wrong with it, in Czech
    int version = 0;
    QVector<Line> lines;
};

// Reads a whole file of the format `name` in versions 1 to `newestVersion`,
// at most `maxSize` bytes; `missingHeader` is the problem named when the
// first line is not this format's.
ReadResult read(QIODevice &device, const QString &name, int newestVersion, qint64 maxSize,
                const QString &missingHeader);

QString escaped(QStringView text);
// False when the field holds a backslash that starts no known pair.
bool unescaped(QStringView field, QString *text);

QByteArray headerLine(const QString &name, int version);
// One entry: the fields escaped and joined, ended by LF.
QByteArray entryLine(const QStringList &fields);

} // namespace SideFileLines
