/*
 * Tests PictureLoader's loading of raster pictures and metafiles and its saving as BMP, with each
 * input written into a temporary directory that lives as long as the test object. formats feeds
 * each listed kind under a file name and checks that the centre pixel is near the fill colour,
 * with a tolerance only for the lossy JPEG rows, and that loading the same bytes from memory gives
 * an identical image. Some rows give a file the wrong extension. unreadable expects a null image
 * for missing, empty, truncated or foreign files, and the save tests check their output by loading
 * it back.
 */
#include "core/pictures/PictureLoader.h"

#include "TestSupport.h"
#include "test_metafile_builders.h"

#include <QBuffer>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtTest>

using namespace MetafileFixtures;

namespace {

// The fill colour of every fixture in formats; each must decode to it at its centre.
const QRgb Cover = qRgb(200, 40, 40);

QImage solid(QSize size, QRgb colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(size, format);
    image.fill(colour);
    return image;
}

// A failed write only warns and returns whatever bytes were produced, possibly none, and formats
// then stops at its non-empty check.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(95);
    if (!writer.write(image))
        qWarning("cannot write %s: %s", format, qPrintable(writer.errorString()));
    return bytes;
}

// One red pixel, written by hand.
QByteArray gif()
{
    // The length is passed explicitly because the data holds zero bytes that would otherwise end
    // the string early.
    return QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xC8\x28\x28\x00\x00\x00"
                      "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3B",
                      35);
}

QByteArray coverWmf()
{
    WmfBuilder wmf;
    // One inch square at 1440 units an inch, filled by a rectangle drawn with the hollow pen from
    // slot 0 and the Cover brush from slot 1.
    wmf.placeable(QRect(0, 0, 1440, 1440), 1440).noPen(0).createBrush(Cover).select(1);
    return wmf.rectangle(QRect(0, 0, 1440, 1440)).bytes();
}

QByteArray coverEmf()
{
    EmfBuilder emf(QSize(48, 48));
    // A 48 by 48 frame covered by one Cover rectangle drawn without an outline.
    return emf.noPen().createBrush(1, Cover).select(1).rectangle(QRect(0, 0, 48, 48)).bytes();
}

bool near(QRgb a, QRgb b, int tolerance)
{
    // Compares the colour channels only; alpha is ignored.
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace

class TestMetafileLoader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formats_data();
    void formats();
    void unreadable_data();
    void unreadable();
    void savesBmp();
    void saveFlattensTransparency();
    void saveFailures();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Each row's file is written here, and the directory and its contents go away with the test
    // object.
    QTemporaryDir m_dir;
};

void TestMetafileLoader::formats_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("tolerance");

    const QImage cover = solid(QSize(16, 16), Cover);
    const QByteArray ico = encoded(solid(QSize(16, 16), Cover, QImage::Format_ARGB32), "ico");
    QByteArray cur = ico;
    cur[2] = 2; // the same directory, of the cursor type

    QTest::newRow("jpeg") << QStringLiteral("obal.jpg") << encoded(cover, "jpeg") << 8;
    QTest::newRow("jpeg, upper-case name") << QStringLiteral("OBAL.JPG") << encoded(cover, "jpeg") << 8;
    QTest::newRow("bmp") << QStringLiteral("obal.bmp") << encoded(cover, "bmp") << 0;
    // The same bytes as the bmp row, so a .dib name must accept a file header as well as the bare
    // packed form of the next row.
    QTest::newRow("dib with file header") << QStringLiteral("obal.dib") << encoded(cover, "bmp") << 0;
    QTest::newRow("dib without file header") << QStringLiteral("obal.dib") << packedDib(cover, DibKind::Bpp24) << 0;
    QTest::newRow("gif") << QStringLiteral("obal.gif") << gif() << 0;
    QTest::newRow("icon") << QStringLiteral("obal.ico") << ico << 0;
    QTest::newRow("cursor") << QStringLiteral("obal.cur") << cur << 0;
    QTest::newRow("wmf") << QStringLiteral("obal.wmf") << coverWmf() << 0;
    QTest::newRow("emf") << QStringLiteral("obal.emf") << coverEmf() << 0;
    // This row and the next check that the content, not the extension, decides how the file is
    // read.
    QTest::newRow("emf named .wmf") << QStringLiteral("obal.wmf") << coverEmf() << 0;
    QTest::newRow("jpeg named .emf") << QStringLiteral("obal.emf") << encoded(cover, "jpeg") << 8;
}

void TestMetafileLoader::formats()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(int, tolerance);
    QVERIFY(!bytes.isEmpty());
    TestSupport::writeAll(path(fileName), bytes);

    const QImage image = PictureLoader::load(path(fileName));
    QVERIFY(!image.isNull());
    // Only the centre is checked, so the picture may come out at any size.
    const QRgb centre = image.pixel(image.width() / 2, image.height() / 2);
    QVERIFY2(near(centre, Cover, tolerance), qPrintable(QString::number(centre, 16)));
    // Loading from memory, with no file name to go by, must give the same image as loading the
    // file.
    QCOMPARE(PictureLoader::loadFromData(bytes), image);
}

void TestMetafileLoader::unreadable_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes"); // null: no such file

    QTest::newRow("missing file") << QStringLiteral("chybi.jpg") << QByteArray();
    // An empty but non-null array, so this row writes a zero-length file, unlike the missing-file
    // row.
    QTest::newRow("empty file") << QStringLiteral("prazdny.jpg") << QByteArray("");
    QTest::newRow("text named .jpg") << QStringLiteral("text.jpg") << QByteArrayLiteral("Není to obrázek.\r\n");
    // 30 bytes keep the 22-byte placeable header but stop inside the standard header.
    QTest::newRow("metafile cut in its header") << QStringLiteral("kus.wmf") << coverWmf().left(30);
    QTest::newRow("noise named .emf") << QStringLiteral("sum.emf") << QByteArray(300, '\x5A');
    QTest::newRow("bitmap header without pixels")
        << QStringLiteral("kus.dib") << packedDib(solid(QSize(16, 16), Cover), DibKind::Bpp24).left(60);
}

void TestMetafileLoader::unreadable()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    if (!bytes.isNull())
        TestSupport::writeAll(path(fileName), bytes);

    QVERIFY(PictureLoader::load(path(fileName)).isNull());
}

void TestMetafileLoader::savesBmp()
{
    QImage picture(3, 2, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                            qRgb(1, 2, 3),   qRgb(250, 251, 252), Cover};
    for (int i = 0; i < 6; ++i)
        picture.setPixel(i % 3, i / 3, colours[i]);
    const QString file = path(QStringLiteral("ulozeny.bmp"));
    // A longer file is already at the path; loading it back below checks that the save left a
    // readable BMP.
    TestSupport::writeAll(file, QByteArrayLiteral("an older file of that name, longer than the picture will be"));

    QVERIFY(PictureLoader::saveAsBmp(picture, file));
    // BMP files start with the bytes BM.
    QVERIFY(TestSupport::readAll(file).startsWith("BM"));
    const QImage back = PictureLoader::load(file);
    QCOMPARE(back.size(), picture.size());
    for (int i = 0; i < 6; ++i)
        QCOMPARE(QColor(back.pixel(i % 3, i / 3)), QColor(colours[i]));
}

void TestMetafileLoader::saveFlattensTransparency()
{
    QImage picture(2, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
    picture.setPixel(1, 0, qRgba(0, 0, 255, 255));
    const QString file = path(QStringLiteral("pruhledny.bmp"));

    QVERIFY(PictureLoader::saveAsBmp(picture, file));
    const QImage back = PictureLoader::load(file);
    // The fully transparent pixel reads back white and the opaque one unchanged, so transparency
    // is flattened onto white.
    QCOMPARE(QColor(back.pixel(0, 0)), QColor(Qt::white));
    QCOMPARE(QColor(back.pixel(1, 0)), QColor(Qt::blue));
}

void TestMetafileLoader::saveFailures()
{
    // The neni directory is never created, so the save must fail and leave no file.
    QVERIFY(!PictureLoader::saveAsBmp(solid(QSize(2, 2), Cover), path(QStringLiteral("neni/obal.bmp"))));
    QVERIFY(!QFile::exists(path(QStringLiteral("neni/obal.bmp"))));
    // A null image must fail too and create nothing.
    QVERIFY(!PictureLoader::saveAsBmp(QImage(), path(QStringLiteral("nic.bmp"))));
    QVERIFY(!QFile::exists(path(QStringLiteral("nic.bmp"))));
}

QTEST_MAIN(TestMetafileLoader)
#include "test_metafile_loader.moc"
