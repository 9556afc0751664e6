#include "cli/Commands.h"
#include "storage/BaseFolder.h"
#include "storage/RecordCodec.h"

#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    int code;
    QString out;
    QString err;
};

Run run(const QStringList &args)
{
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    const int code = runCommandLine(args, outStream, errStream);
    outStream.flush();
    errStream.flush();
    return {code, out, err};
}

QByteArray folderBytes(const QString &folder)
{
    QByteArray all;
    for (const QString &name : {BaseFiles::HeaderFile, BaseFiles::ItemsFile, BaseFiles::BookFile, BaseFiles::WriterFile})
        all += TestSupport::readAll(folder + u'/' + name) + '|';
    return all;
}

} // namespace

// The command-line companion's storage commands, run in-process.
class TestCli final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void generateIsReproducible();
    void infoDescribesTheBase();
    void check_data();
    void check();
    void resaveKeepsEveryByte();
    void refusals_data();
    void refusals();

private:
    QTemporaryDir m_dir;
};

void TestCli::generateIsReproducible()
{
    const QString a = m_dir.filePath(QStringLiteral("a/hluboko/báze"));
    const QString b = m_dir.filePath(QStringLiteral("b"));
    QCOMPARE(run({QStringLiteral("generate"), a, QStringLiteral("--books"), QStringLiteral("500"),
                  QStringLiteral("--writers"), QStringLiteral("30"), QStringLiteral("--seed"), QStringLiteral("7")})
                 .code,
             0);
    QCOMPARE(run({QStringLiteral("generate"), b, QStringLiteral("--books"), QStringLiteral("500"),
                  QStringLiteral("--writers"), QStringLiteral("30"), QStringLiteral("--seed"), QStringLiteral("7")})
                 .code,
             0);
    QCOMPARE(folderBytes(a), folderBytes(b));
    QCOMPARE(QFileInfo(a + QStringLiteral("/writers.svd")).size(), 30 * RecordCodec::WriterSize);
}

void TestCli::infoDescribesTheBase()
{
    const QString folder = m_dir.filePath(QStringLiteral("info"));
    QCOMPARE(run({QStringLiteral("generate"), folder, QStringLiteral("--books"), QStringLiteral("40"),
                  QStringLiteral("--writers"), QStringLiteral("3")})
                 .code,
             0);
    const Run info = run({QStringLiteral("info"), folder});
    QCOMPARE(info.code, 0);
    QVERIFY(info.out.contains(QStringLiteral("version: 139\n")));
    QVERIFY(info.out.contains(QStringLiteral("items: 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25\n")));
    QVERIFY(info.out.contains(QStringLiteral("Přírůstkové číslo")));
    QVERIFY(info.out.contains(QStringLiteral("books: 40\n")));
    QVERIFY(info.out.contains(QStringLiteral("writers: 3\n")));
}

void TestCli::check_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<int>("bookBytes");
    QTest::addColumn<int>("writerBytes");
    QTest::addColumn<QStringList>("problems");
    const QByteArray good = "139" + QByteArray(60, ' ');
    QTest::newRow("sound") << good << QByteArray(" 0 \r\n") << 1865 * 2 << 6390 << QStringList();
    QTest::newRow("short header") << QByteArray("139") << QByteArray(" 0 \r\n") << 0 << 0
                                  << QStringList{QStringLiteral("kratší")};
    QTest::newRow("old version") << "138" + QByteArray(60, ' ') << QByteArray(" 0 \r\n") << 0 << 0
                                 << QStringList{QStringLiteral("\"138\"")};
    QTest::newRow("NUL version") << QByteArray(63, '\0') << QByteArray(" 0 \r\n") << 0 << 0
                                 << QStringList{QStringLiteral("není podporována")};
    QTest::newRow("no items file") << good << QByteArray("-") << 0 << 0 << QStringList{QStringLiteral("items.svd")};
    QTest::newRow("item 26") << good << QByteArray(" 1 \r\n 26 \r\n") << 0 << 0
                             << QStringList{QStringLiteral("Řádek 2")};
    QTest::newRow("cut book file") << good << QByteArray(" 0 \r\n") << 1865 + 100 << 0
                                   << QStringList{QStringLiteral("záznamu 2")};
    QTest::newRow("cut writer file") << good << QByteArray(" 0 \r\n") << 0 << 6390 + 5
                                     << QStringList{QStringLiteral("writers.svd končí uprostřed záznamu 2")};
}

void TestCli::check()
{
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, items);
    QFETCH(int, bookBytes);
    QFETCH(int, writerBytes);
    QFETCH(QStringList, problems);
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    TestSupport::writeAll(folder + BaseFiles::HeaderFile, header);
    if (items != "-")
        TestSupport::writeAll(folder + BaseFiles::ItemsFile, items);
    TestSupport::writeAll(folder + BaseFiles::BookFile, QByteArray(bookBytes, '\0'));
    TestSupport::writeAll(folder + BaseFiles::WriterFile, QByteArray(writerBytes, '\0'));
    const Run check = run({QStringLiteral("check"), dir.path()});
    QCOMPARE(check.code, problems.isEmpty() ? 0 : 1);
    for (const QString &problem : problems)
        QVERIFY2(check.out.contains(problem), qPrintable(check.out));
    QCOMPARE(check.out.count(u'\n'), std::max<qsizetype>(1, problems.size()));
}

void TestCli::resaveKeepsEveryByte()
{
    const QString folder = m_dir.filePath(QStringLiteral("resave"));
    QCOMPARE(run({QStringLiteral("generate"), folder, QStringLiteral("--books"), QStringLiteral("300"),
                  QStringLiteral("--writers"), QStringLiteral("12")})
                 .code,
             0);
    const QByteArray before = folderBytes(folder);
    QCOMPARE(run({QStringLiteral("resave"), folder}).code, 0);
    QCOMPARE(folderBytes(folder), before);
}

void TestCli::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    const QString none = m_dir.filePath(QStringLiteral("nic"));
    QTest::newRow("no command") << QStringList() << 2 << QStringLiteral("generate");
    QTest::newRow("unknown command") << QStringList{QStringLiteral("smaž")} << 2 << QStringLiteral("Neznámý příkaz");
    QTest::newRow("generate without count") << QStringList{QStringLiteral("generate"), none} << 2 << QStringLiteral("Použití");
    QTest::newRow("negative count") << QStringList{QStringLiteral("generate"), none, QStringLiteral("--books"), QStringLiteral("-3")}
                                    << 2 << QStringLiteral("nezáporná");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("info"), none, QStringLiteral("--x")} << 2
                                    << QStringLiteral("Neznámá volba");
    QTest::newRow("not a base") << QStringList{QStringLiteral("info"), none} << 1
                                << QStringLiteral("neobsahuje databázi programu 'Svazkovna'");
}

void TestCli::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    const Run result = run(args);
    QCOMPARE(result.code, code);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
}

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
