/*
 * Tests NoteFile on files in a temporary folder. load accepts at most 1024 bytes, turns each line
 * end into CR LF and ends non-empty text with one, and reports files that are too large or
 * unreadable through its status. save writes the byte form that load reads and fails when the
 * folder is missing. usedPercent is checked against the same limit.
 */
#include "core/books/NoteFile.h"

#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

class TestBookFiles final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noteFileSizes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("1024 bytes") << QByteArray(1024, 'a') << int(NoteFile::LoadStatus::Loaded)
                                    << QString(1024, u'a') + QStringLiteral("\r\n");
        // One byte over the 1024 limit gives TooLarge and no text.
        QTest::newRow("1025 bytes") << QByteArray(1025, 'a') << int(NoteFile::LoadStatus::TooLarge) << QString();
        QTest::newRow("windows lines") << QByteArray("jedna\r\ndv\xec\r\n") << int(NoteFile::LoadStatus::Loaded)
                                       << QStringLiteral("jedna\r\ndvě\r\n");
        // A lone CR and a lone LF each count as a line end, and the last line gets CR LF added.
        QTest::newRow("cr and lf lines") << QByteArray("a\rb\nc") << int(NoteFile::LoadStatus::Loaded)
                                         << QStringLiteral("a\r\nb\r\nc\r\n");
        QTest::newRow("empty") << QByteArray() << int(NoteFile::LoadStatus::Loaded) << QString();
    }

    void noteFileSizes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/popis.txt");
        TestSupport::writeAll(path, bytes);
        const NoteFile::LoadResult result = NoteFile::load(path);
        QCOMPARE(int(result.status), status);
        QCOMPARE(result.text, text);
    }

    void noteFileSaveAndFailures()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/popis.txt");
        QVERIFY(NoteFile::save(path, QStringLiteral("řádek\r\ndruhý")));
        QCOMPARE(TestSupport::readAll(path), QByteArray("\xf8\xe1" "dek\r\ndruh\xfd\r\n"));
        QVERIFY(!NoteFile::save(dir.path() + QStringLiteral("/chybí/popis.txt"), QStringLiteral("x")));
        QCOMPARE(int(NoteFile::load(dir.path() + QStringLiteral("/nic.txt")).status),
                 int(NoteFile::LoadStatus::Unreadable));
        // Percent of the 1024-byte limit, capped at 100: 512 gives 50, and 3000 gives 100, not
        // 292.
        QCOMPARE(NoteFile::usedPercent(0), 0);
        QCOMPARE(NoteFile::usedPercent(512), 50);
        QCOMPARE(NoteFile::usedPercent(1024), 100);
        QCOMPARE(NoteFile::usedPercent(3000), 100);
    }
};

QTEST_GUILESS_MAIN(TestBookFiles)
#include "test_bookfiles.moc"
