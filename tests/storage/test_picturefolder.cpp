/*
 * Tests PictureFolder, which turns a picture name from a record into a file path inside a
 * subfolder of the base folder and copies, checks and removes pictures there. Covers live in
 * BookImages and writers' photos in WritersImages. Only bare names, with no path parts and no
 * "..", are accepted, so no file outside the subfolder is ever looked at. With no base folder, no
 * path is produced at all. Most cases get their rows from kinds() and run once for each kind.
 */
#include "core/storage/PictureFolder.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Covers and writers' photos share one set of rules; each case runs for both.
class TestPictureFolder final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bareNames_data();
    void bareNames();
    // Each _data function that calls kinds() makes its test run once for covers and once for
    // photos.
    void namesOutsideTheFolderAreNeverTouched_data() { kinds(); }
    void namesOutsideTheFolderAreNeverTouched();
    void noBaseFolderNoPictureFolder_data() { kinds(); }
    void noBaseFolderNoPictureFolder();
    void copyReplacesAndCreatesTheFolder_data() { kinds(); }
    void copyReplacesAndCreatesTheFolder();
    void copyFailsWhenTheFolderCannotBeMade_data() { kinds(); }
    void copyFailsWhenTheFolderCannotBeMade();
    void storedNames_data();
    void storedNames();

private:
    // The covers flag picks the factory in folderOf, and subfolder is the folder name that kind is
    // expected to use.
    static void kinds()
    {
        QTest::addColumn<bool>("covers");
        QTest::addColumn<QString>("subfolder");
        QTest::newRow("covers") << true << QStringLiteral("BookImages");
        QTest::newRow("photos") << false << QStringLiteral("WritersImages");
    }
    static PictureFolder folderOf(bool covers, const QString &base)
    {
        return covers ? PictureFolder::covers(base) : PictureFolder::photos(base);
    }
};

void TestPictureFolder::bareNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("bare");
    QTest::newRow("plain") << QStringLiteral("obal.jpg") << true;
    QTest::newRow("accents and blanks") << QStringLiteral("Čapek – foto.bmp") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("parent") << QStringLiteral("..") << false;
    QTest::newRow("dot") << QStringLiteral(".") << false;
    // Forward and back slashes are both refused, so a name written for either path style cannot
    // climb out.
    QTest::newRow("climbs out") << QStringLiteral("../main.svd") << false;
    QTest::newRow("backslash") << QStringLiteral("..\\main.svd") << false;
    QTest::newRow("subfolder") << QStringLiteral("sub/foto.jpg") << false;
    QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << false;
    // Any ".." in a name is refused, even one that climbs nowhere.
    QTest::newRow("dots inside") << QStringLiteral("a..b.jpg") << false;
}

void TestPictureFolder::bareNames()
{
    QFETCH(QString, name);
    QFETCH(bool, bare);
    QCOMPARE(PictureFolder::isBareName(name), bare);
    // The base path is joined with or without its trailing slash: "/base" and "/base/" both give
    // one slash before the subfolder.
    QCOMPARE(PictureFolder::photos(QStringLiteral("/base")).pathOf(name),
             bare ? QStringLiteral("/base/WritersImages/") + name : QString());
    QCOMPARE(PictureFolder::covers(QStringLiteral("/base/")).pathOf(name),
             bare ? QStringLiteral("/base/BookImages/") + name : QString());
}

// A record's picture name that leaves the folder is a missing file: the file
// it points at is neither seen, deleted nor copied over.
void TestPictureFolder::namesOutsideTheFolderAreNeverTouched()
{
    QFETCH(bool, covers);
    QFETCH(QString, subfolder);
    QTemporaryDir dir;
    const QString base = dir.path() + QStringLiteral("/base/");
    QVERIFY(QDir().mkpath(base + subfolder));
    TestSupport::writeAll(base + QStringLiteral("main.svd"), "hlava");
    const PictureFolder pictures = folderOf(covers, base);
    // folder() ends with a slash, so a file name can be appended directly.
    QCOMPARE(pictures.folder(), base + subfolder + u'/');
    QVERIFY(!pictures.exists(QStringLiteral("../main.svd")));
    QVERIFY(!pictures.remove(QStringLiteral("../main.svd")));
    QVERIFY(!pictures.copyIn(base + QStringLiteral("main.svd"), QStringLiteral("../main.svd")));
    // A name of ".." is refused before any copy, and main.svd above the folder keeps its content.
    QVERIFY(!pictures.bringIn(base + QStringLiteral("main.svd"), QStringLiteral("..")));
    QCOMPARE(TestSupport::readAll(base + QStringLiteral("main.svd")), QByteArray("hlava"));

    TestSupport::writeAll(pictures.folder() + QStringLiteral("a.jpg"), "a");
    // remove succeeds once for a present file and fails once it is gone.
    QVERIFY(pictures.remove(QStringLiteral("a.jpg")));
    QVERIFY(!QFile::exists(pictures.folder() + QStringLiteral("a.jpg")));
    QVERIFY(!pictures.remove(QStringLiteral("a.jpg")));
}

// Without a base there is no picture folder: nothing is looked for, made or
// copied beside wherever the program runs.
void TestPictureFolder::noBaseFolderNoPictureFolder()
{
    QFETCH(bool, covers);
    QFETCH(QString, subfolder);
    QTemporaryDir dir;
    const QString picked = dir.path() + QStringLiteral("/obal.jpg");
    TestSupport::writeAll(picked, "obrázek");
    const QString before = QDir::currentPath();
    // Making the temporary folder current means that any relative path built from the empty base
    // would land there, where the check below would see it.
    QVERIFY(QDir::setCurrent(dir.path()));
    const PictureFolder pictures = folderOf(covers, QString());
    QVERIFY(pictures.folder().isEmpty());
    QVERIFY(pictures.pathOf(QStringLiteral("obal.jpg")).isEmpty());
    QVERIFY(!pictures.exists(QStringLiteral("obal.jpg")));
    QVERIFY(!pictures.bringIn(picked, QStringLiteral("obal.jpg")));
    // No subfolder was made beside the current folder.
    QVERIFY(!QFileInfo::exists(dir.path() + u'/' + subfolder));
    QVERIFY(QDir::setCurrent(before));
}

void TestPictureFolder::copyReplacesAndCreatesTheFolder()
{
    QFETCH(bool, covers);
    QTemporaryDir dir;
    const QString base = dir.path() + QStringLiteral("/base/");
    QVERIFY(QDir().mkpath(base));
    const QString picked = dir.path() + QStringLiteral("/foto.jpg");
    TestSupport::writeAll(picked, "nový");
    const PictureFolder pictures = folderOf(covers, base);

    QVERIFY(pictures.bringIn(picked, QStringLiteral("foto.jpg"))); // the folder is made on the way
    QCOMPARE(TestSupport::readAll(pictures.folder() + QStringLiteral("foto.jpg")), QByteArray("nový"));
    TestSupport::writeAll(picked, "novější");
    // A same-named file outside the folder is not the folder's own file, so bringIn copies it and
    // replaces the old content.
    QVERIFY(!pictures.isInFolder(picked, QStringLiteral("foto.jpg")));
    QVERIFY(pictures.bringIn(picked, QStringLiteral("foto.jpg")));
    QCOMPARE(TestSupport::readAll(pictures.folder() + QStringLiteral("foto.jpg")), QByteArray("novější"));

    // The picture already in the folder is its own file: nothing to copy.
    const QString kept = pictures.folder() + QStringLiteral("foto.jpg");
    QVERIFY(pictures.isInFolder(kept, QStringLiteral("foto.jpg")));
    // Bringing in the folder's own file succeeds without copying and leaves the content as it was.
    QVERIFY(pictures.bringIn(kept, QStringLiteral("foto.jpg")));
    QCOMPARE(TestSupport::readAll(kept), QByteArray("novější"));

    // A source that cannot be read leaves the old file whole and no stray file.
    QVERIFY(!pictures.bringIn(dir.path() + QStringLiteral("/chybí.jpg"), QStringLiteral("foto.jpg")));
    QCOMPARE(TestSupport::readAll(kept), QByteArray("novější"));
    // The failed copy left no partial or temporary file beside the old one.
    QCOMPARE(QDir(pictures.folder()).entryList(QDir::Files), QStringList{QStringLiteral("foto.jpg")});
}

void TestPictureFolder::copyFailsWhenTheFolderCannotBeMade()
{
    QFETCH(bool, covers);
    QFETCH(QString, subfolder);
    QTemporaryDir dir;
    const QString base = dir.path() + u'/';
    // A plain file where the subfolder should be stops the folder from being made, so the copy
    // fails and that file stays intact.
    TestSupport::writeAll(base + subfolder, "a file in the folder's place");
    TestSupport::writeAll(base + QStringLiteral("foto.jpg"), "picture");
    QVERIFY(!folderOf(covers, base).bringIn(base + QStringLiteral("foto.jpg"), QStringLiteral("foto.jpg")));
    QCOMPARE(TestSupport::readAll(base + subfolder), QByteArray("a file in the folder's place"));
}

// The copy is kept under the name the record can hold.
void TestPictureFolder::storedNames_data()
{
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("stored");
    QTest::newRow("file name only") << QStringLiteral("/x/y/Čapek foto.jpg") << QStringLiteral("Čapek foto.jpg");
    // Each letter without a CP1250 form becomes one '?', and the extension is kept.
    QTest::newRow("no cp1250 letter") << QStringLiteral("/x/Жук.jpg") << QStringLiteral("???.jpg");
    QTest::newRow("one letter foreign") << QStringLiteral("/x/ob\u0430l.jpg") << QStringLiteral("ob?l.jpg");
    // Only the file name is kept, and it is cut to its first 256 characters.
    QTest::newRow("at most 256 characters") << QStringLiteral("/x/") + QString(300, u'a') << QString(256, u'a');
}

void TestPictureFolder::storedNames()
{
    QFETCH(QString, picked);
    QFETCH(QString, stored);
    QCOMPARE(PictureFolder::storedName(picked), stored);
}

QTEST_GUILESS_MAIN(TestPictureFolder)
#include "test_picturefolder.moc"
