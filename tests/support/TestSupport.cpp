/*
 * Whole-file read and write helpers for tests, plus the sample folder taken from an environment
 * variable.
 */
#include "TestSupport.h"

#include <QFile>
#include <QtTest>

namespace TestSupport {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // An unopenable file reads as empty.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failure names the path and ends the test function.
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

QString dataFolder()
{
    return qEnvironmentVariable("SVAZKOVNA_TEST_DATA");
}

} // namespace TestSupport
