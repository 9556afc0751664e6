#pragma once

#include <QByteArray>
#include <QString>

// Small helpers shared by the tests: whole-file reads and writes for fixtures.
namespace TestSupport {

QByteArray readAll(const QString &path);
void writeAll(const QString &path, const QByteArray &bytes);
// The folder of checked-in sample files (tests/data).
QString dataFolder();

} // namespace TestSupport
