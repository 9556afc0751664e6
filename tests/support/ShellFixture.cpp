/*
 * Sets up and tears down the window fixture and writes small test bases. The constructor overrides
 * the screen, opens an INI settings store in the fixture's temporary folder, then builds the
 * program shell over the state, the scripted dialogs and that store. TestBases::write lays down
 * the header, items, book and writer files of a base, and snapshot reads every file back so two
 * moments can be compared.
 */
#include "ShellFixture.h"

#include "TestSupport.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/RecordFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QtTest>

ShellFixture::ShellFixture(QSize screen, int dpi)
{
    // The override comes before the shell is built, so every window it creates sees this size and
    // DPI.
    ScreenMetrics::setOverride(screen, dpi);
    settings = std::make_unique<SettingsStore>(std::make_unique<QSettings>(settingsFile(), QSettings::IniFormat));
    shell = std::make_unique<ProgramUnderTest>(state, dialogs, *settings);
}

ShellFixture::~ShellFixture()
{
    // The windows are destroyed while the screen override still holds; clearing it is the last
    // step.
    shell.reset();
    ScreenMetrics::clearOverride();
}

void ShellFixture::store(const QString &key, const QString &value)
{
    settings->settings().setValue(key, value);
    settings->sync();
}

void ShellFixture::reopenSettings()
{
    // Pending writes reach the file first, so the new store reads back what the old one held.
    settings->sync();
    settings = std::make_unique<SettingsStore>(std::make_unique<QSettings>(settingsFile(), QSettings::IniFormat));
}

namespace TestBases {

void write(const QString &folder, const QList<Book> &books, const QStringList &writers, const QByteArray &version,
           const QString &name, const QString &owner)
{
    QVERIFY(QDir().mkpath(folder));
    const QString base = withTrailingSeparator(folder);
    QByteArray header = headerBytes(newHeader(name, owner));
    // The first three header bytes become the version, cut or padded with NULs to exactly three:
    // "12" gives "12\0", "1390" gives "139".
    header.replace(0, 3, version.leftJustified(3, '\0', true));
    TestSupport::writeAll(base + BaseFiles::HeaderFile, header);
    TestSupport::writeAll(base + BaseFiles::ItemsFile, visibleItemsBytes({0, 1, 5}));

    RecordArray<BookRecord> bookRecords;
    for (const Book &book : books) {
        BookRecord record;
        SetFixed(record.title, book.title);
        SetFixed(record.author, book.author);
        bookRecords.append(record);
    }
    QFile bookFile(base + BaseFiles::BookFile);
    QVERIFY(bookFile.open(QIODevice::WriteOnly));
    QVERIFY(writeBookFile(bookFile, bookRecords));
    bookFile.close();

    RecordArray<WriterRecord> writerRecords;
    for (const QString &writer : writers) {
        WriterRecord record;
        SetFixed(record.name, writer);
        writerRecords.append(record);
    }
    QFile writerFile(base + BaseFiles::WriterFile);
    QVERIFY(writerFile.open(QIODevice::WriteOnly));
    QVERIFY(writeWriterFile(writerFile, writerRecords));
}

QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // Folders are stored as a marker, so an empty folder that appears or vanishes also changes
        // the snapshot.
        files.insert(file, QFileInfo(file).isDir() ? QByteArrayLiteral("<dir>") : TestSupport::readAll(file));
    }
    return files;
}

} // namespace TestBases
