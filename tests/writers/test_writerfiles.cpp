/*
 * Checks that WriterPhotos keeps every photo name inside the WritersImages folder under its base,
 * and that WriterTexts converts note line endings and shortens photo names. Each test makes its
 * own QTemporaryDir and writes files with the TestSupport helpers. It then checks both the return
 * values and the bytes left on disk, so a refused call is shown to have changed nothing.
 */
#include "TestSupport.h"

#include "writers/WriterPhotos.h"
#include "writers/WriterTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestWriterFiles final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a name with the answer isBareName must give. Only the plain name, with its
    // blank and a Czech letter, is accepted. The empty name, dot, dot-dot, a separator of either
    // kind, an absolute path and a name with two dots in a row are all refused.
    void bareNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("bare");

        QTest::newRow("plain") << QStringLiteral("Čapek foto.jpg") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("parent") << QStringLiteral("..") << false;
        QTest::newRow("dot") << QStringLiteral(".") << false;
        QTest::newRow("climbs out") << QStringLiteral("../foto.jpg") << false;
        QTest::newRow("slash") << QStringLiteral("sub/foto.jpg") << false;
        QTest::newRow("backslash") << QStringLiteral("sub\\foto.jpg") << false;
        QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << false;
        QTest::newRow("dots inside") << QStringLiteral("a..b.jpg") << false;
    }

    void bareNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, bare);
        QCOMPARE(WriterPhotos::isBareName(name), bare);
        const WriterPhotos photos(QStringLiteral("/base"));
        // The base '/base' has no trailing slash, yet an accepted name comes back as
        // '/base/WritersImages/' plus the name, so pathOf supplies the separator. A refused name
        // gives an empty string, not a path.
        QCOMPARE(photos.pathOf(name), bare ? QStringLiteral("/base/WritersImages/") + name : QString());
    }

    // A record's photo name that leaves the folder is a missing file: the
    // file it points at is neither seen nor deleted.
    void namesOutsideTheFolderAreNeverTouched()
    {
        QTemporaryDir dir;
        // The base ends in a slash. The victim file sits beside the WritersImages folder, not in
        // it, so '../victim.jpg' would reach it if the name were taken as a plain relative path.
        const QString base = dir.path() + u'/';
        QVERIFY(QDir(base).mkdir(QStringLiteral("WritersImages")));
        TestSupport::writeAll(base + QStringLiteral("victim.jpg"), "keep");
        const WriterPhotos photos(base);
        QVERIFY(!photos.exists(QStringLiteral("../victim.jpg")));
        QVERIFY(!photos.remove(QStringLiteral("../victim.jpg")));
        QVERIFY(!photos.copyIn(base + QStringLiteral("victim.jpg"), QStringLiteral("../victim.jpg")));
        // After the three refused calls the victim still reads 'keep', even though copyIn was
        // given that very file as its source.
        QCOMPARE(TestSupport::readAll(base + QStringLiteral("victim.jpg")), QByteArray("keep"));

        // folder() is used as a prefix with the bare name appended, so it ends in a separator.
        TestSupport::writeAll(photos.folder() + QStringLiteral("a.jpg"), "a");
        QVERIFY(photos.remove(QStringLiteral("a.jpg")));
        QVERIFY(!QFile::exists(photos.folder() + QStringLiteral("a.jpg")));
        // A second remove of the same name reports false because the file is already gone.
        QVERIFY(!photos.remove(QStringLiteral("a.jpg")));
    }

    void copyIntoTheFolder()
    {
        QTemporaryDir dir;
        // The base is a subfolder made with mkpath, and WritersImages does not exist under it yet.
        const QString base = dir.path() + QStringLiteral("/base/");
        QVERIFY(QDir().mkpath(base));
        const QString outside = dir.path() + QStringLiteral("/foto.jpg");
        TestSupport::writeAll(outside, "new picture");
        const WriterPhotos photos(base);

        photos.prepareFolder(); // missing, so created
        QVERIFY(QFileInfo(photos.folder()).isDir());
        TestSupport::writeAll(photos.folder() + QStringLiteral("foto.jpg"), "old picture");
        // The outside file has the same name but is not the file in the folder, so isInFolder is
        // false and the copy has to go ahead.
        QVERIFY(!photos.isInFolder(outside, QStringLiteral("foto.jpg")));
        // copyIn replaces the bytes of the existing 'old picture' with those of the source.
        QVERIFY(photos.copyIn(outside, QStringLiteral("foto.jpg")));
        QCOMPARE(TestSupport::readAll(photos.folder() + QStringLiteral("foto.jpg")), QByteArray("new picture"));
        QVERIFY(photos.isInFolder(photos.folder() + QStringLiteral("foto.jpg"), QStringLiteral("foto.jpg")));

        // A source that cannot be read leaves the old file whole.
        QVERIFY(!photos.copyIn(dir.path() + QStringLiteral("/missing.jpg"), QStringLiteral("foto.jpg")));
        QCOMPARE(TestSupport::readAll(photos.folder() + QStringLiteral("foto.jpg")), QByteArray("new picture"));
        // Only foto.jpg is left in the folder, so the failed copy left no partial or side file
        // behind.
        QCOMPARE(QDir(photos.folder()).entryList(QDir::Files), QStringList{QStringLiteral("foto.jpg")});
    }

    void copyFailsWhenTheFolderCannotBeMade()
    {
        QTemporaryDir dir;
        const QString base = dir.path() + u'/';
        // A plain file with the folder's name blocks the folder. The result of prepareFolder is
        // not checked here; the later copyIn must fail.
        TestSupport::writeAll(base + QStringLiteral("WritersImages"), "a file in the folder's place");
        TestSupport::writeAll(base + QStringLiteral("foto.jpg"), "picture");
        const WriterPhotos photos(base);
        photos.prepareFolder();
        QVERIFY(!photos.copyIn(base + QStringLiteral("foto.jpg"), QStringLiteral("foto.jpg")));
    }

    void texts()
    {
        // noteForRecord turns each lone LF into CRLF but leaves an existing CRLF alone, so
        // 'a\r\nb' is not doubled. noteForBox goes the other way and also turns a lone CR into LF.
        QCOMPARE(WriterTexts::noteForRecord(QStringLiteral("a\nb\n")), QStringLiteral("a\r\nb\r\n"));
        QCOMPARE(WriterTexts::noteForRecord(QStringLiteral("a\r\nb")), QStringLiteral("a\r\nb"));
        QCOMPARE(WriterTexts::noteForBox(QStringLiteral("a\r\nb\rc")), QStringLiteral("a\nb\nc"));
        // photoName keeps only the last path part. Czech letters pass through, while each of the
        // three Cyrillic letters becomes one '?'.
        QCOMPARE(WriterTexts::photoName(QStringLiteral("/x/y/Čapek foto.jpg")), QStringLiteral("Čapek foto.jpg"));
        QCOMPARE(WriterTexts::photoName(QStringLiteral("/x/Жук.jpg")), QStringLiteral("???.jpg"));
        // A 300-character name is cut to 256, the width of the photo field of a writer record.
        QCOMPARE(WriterTexts::photoName(QStringLiteral("/x/") + QString(300, u'a')).size(), 256);
    }
};

QTEST_GUILESS_MAIN(TestWriterFiles)
#include "test_writerfiles.moc"
