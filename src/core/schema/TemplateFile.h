#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QVector>

#include <optional>

// The text of one template file: the line "100", then one item number per
// line, in the template's order, CR LF line ends.
namespace TemplateFile {

inline const QString Extension = QStringLiteral(".svs");
// Anything larger is not a template; a template holds at most a few hundred bytes.
constexpr qint64 MaxSize = 1 << 20;

// The template's items, or nothing when the first line is not exactly "100"
// (or the file is too large). Each further line gives the leading number of
// its text; lines whose number is not one of the 26 items are skipped.
std::optional<QVector<qint32>> parse(QIODevice &device);
std::optional<QVector<qint32>> parse(const QByteArray &bytes);

// "100", then each item as space, number, space, every line ended by CR LF.
QByteArray bytes(const QVector<qint32> &items);

} // namespace TemplateFile
