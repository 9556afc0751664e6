#include "books/CoverFiles.h"
#include "books/NoteFile.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestBookFiles final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bareNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("bare");
        QTest::newRow("plain") << QStringLiteral("obal.jpg") << true;
        QTest::newRow("accents") << QStringLiteral("Čapek – obal.bmp") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("parent") << QStringLiteral("..") << false;
        QTest::newRow("dot") << QStringLiteral(".") << false;
        QTest::newRow("slash") << QStringLiteral("../main.svd") << false;
        QTest::newRow("backslash") << QStringLiteral("..\\main.svd") << false;
        QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << false;
        QTest::newRow("dots inside") << QStringLiteral("a..b") << false;
    }

    void bareNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, bare);
        QCOMPARE(CoverFiles::isBareName(name), bare);
    }

    void unsafeNamesNeverReachOutside()
    {
        QTemporaryDir dir;
        const QString base = dir.path() + QStringLiteral("/base/");
        QVERIFY(QDir().mkpath(base + QStringLiteral("BookImages")));
        TestSupport::writeAll(base + QStringLiteral("main.svd"), "hlava");
        const CoverFiles covers(base);
        QCOMPARE(covers.folder(), base + QStringLiteral("BookImages/"));
        QVERIFY(!covers.exists(QStringLiteral("../main.svd")));
        QVERIFY(!covers.remove(QStringLiteral("../main.svd")));
        QVERIFY(!covers.copyIn(base + QStringLiteral("main.svd"), QStringLiteral("../x")));
        QVERIFY(QFile::exists(base + QStringLiteral("main.svd")));
        QVERIFY(covers.pathOf(QStringLiteral("..")).isEmpty());
        // No base folder, no cover folder.
        QVERIFY(CoverFiles(QString()).pathOf(QStringLiteral("obal.jpg")).isEmpty());
    }

    void copyReplacesAndCreatesFolder()
    {
        QTemporaryDir dir;
        const QString base = dir.path() + QStringLiteral("/base/");
        QVERIFY(QDir().mkpath(base));
        const QString picked = dir.path() + QStringLiteral("/obal.jpg");
        TestSupport::writeAll(picked, "nový");
        const CoverFiles covers(base);
        QCOMPARE(CoverFiles::storedName(picked), QStringLiteral("obal.jpg"));
        QVERIFY(covers.copyIn(picked, QStringLiteral("obal.jpg")));  // folder made on the way
        QCOMPARE(TestSupport::readAll(covers.folder() + QStringLiteral("obal.jpg")), QByteArray("nový"));
        TestSupport::writeAll(picked, "novější");
        QVERIFY(covers.copyIn(picked, QStringLiteral("obal.jpg")));
        QCOMPARE(TestSupport::readAll(covers.folder() + QStringLiteral("obal.jpg")), QByteArray("novější"));
        QVERIFY(!covers.isInFolder(picked, QStringLiteral("obal.jpg")));
        QVERIFY(covers.isInFolder(covers.folder() + QStringLiteral("obal.jpg"), QStringLiteral("obal.jpg")));
        QVERIFY(!covers.copyIn(dir.path() + QStringLiteral("/chybí.jpg"), QStringLiteral("chybí.jpg")));
        QVERIFY(covers.remove(QStringLiteral("obal.jpg")));
        QVERIFY(!covers.exists(QStringLiteral("obal.jpg")));
    }

    void nameTheRecordCannotHoldIsCopiedAsStored()
    {
        QCOMPARE(CoverFiles::storedName(QStringLiteral("/x/ob\u0430l.jpg")), QStringLiteral("ob?l.jpg"));
    }

    void noteFileSizes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("1024 bytes") << QByteArray(1024, 'a') << int(NoteFile::LoadStatus::Loaded)
                                    << QString(1024, u'a') + QStringLiteral("\r\n");
        QTest::newRow("1025 bytes") << QByteArray(1025, 'a') << int(NoteFile::LoadStatus::TooLarge) << QString();
        QTest::newRow("windows lines") << QByteArray("jedna\r\ndv\xec\r\n") << int(NoteFile::LoadStatus::Loaded)
                                       << QStringLiteral("jedna\r\ndvě\r\n");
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
        QCOMPARE(NoteFile::usedPercent(0), 0);
        QCOMPARE(NoteFile::usedPercent(512), 50);
        QCOMPARE(NoteFile::usedPercent(1024), 100);
        QCOMPARE(NoteFile::usedPercent(3000), 100);
    }
};

QTEST_GUILESS_MAIN(TestBookFiles)
#include "test_bookfiles.moc"
