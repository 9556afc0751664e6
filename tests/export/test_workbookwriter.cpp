/*
 * Tests a writer that builds BIFF8 workbooks from text cells, and the compound-file writer that
 * packs the Workbook stream. The results are checked with an outside reader: initTestCase finds a
 * python3 that can import xlrd, runReader writes the bytes to a temporary file and parses the JSON
 * that READ_XLS_SCRIPT prints, readBack turns it into a Cells map, and compareCells fails on the
 * first missing, differing or extra cell. The cases cover layouts, texts split over records,
 * overwrites in any order, a sheet of every row, refused places, failing devices, writing a file
 * by rename, raw streams around sector limits, and the table that stores each distinct text once.
 */
#include "core/export/CompoundFileWriter.h"
#include "core/export/WorkbookWriter.h"

#include "FailingDevice.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// (row, column) → text, counted from 0 as the writer counts.
using Cells = QMap<std::pair<int, int>, QString>;

// Cells are set in map order, row by row and column by column ascending.
WorkbookWriter writerFor(const Cells &cells)
{
    WorkbookWriter writer;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        writer.setCell(it.key().first, it.key().second, it.value());
    return writer;
}

// A failed write only warns and still returns what reached the buffer, so the failure shows up
// later as an unreadable or mismatched workbook.
QByteArray workbookBytes(WorkbookWriter &writer)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!writer.write(&buffer))
        qWarning("write failed: %s", qPrintable(writer.errorString()));
    return buffer.data();
}

QString cellName(const std::pair<int, int> &place)
{
    return u"R%1C%2"_s.arg(place.first).arg(place.second);
}

QString shortened(const QString &text)
{
    // Texts over 40 characters are cut and given their full length, so failure messages stay
    // short.
    return text.size() > 40 ? text.left(40) + u"…(%1 znaků)"_s.arg(text.size()) : text;
}

} // namespace

class TestWorkbookWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void layouts_data();
    void layouts();
    void texts_data();
    void texts();
    void sharedStringsOverManyRecords();
    void cellsInAnyOrder();
    void fullHeightSheet();
    void refusesPlacesOutsideTheSheet_data();
    void refusesPlacesOutsideTheSheet();
    void reportsAFailingDevice_data();
    void reportsAFailingDevice();
    void writesAFileThroughRename();
    void compoundFileStreams_data();
    void compoundFileStreams();
    void distinctTextsWhateverTheirHashes_data();
    void distinctTextsWhateverTheirHashes();

private:
    QJsonObject runReader(const QStringList &arguments, const QByteArray &file);
    Cells readBack(const QByteArray &workbook);
    static void compareCells(const Cells &actual, const Cells &expected);

    // Set once by initTestCase, which fails the whole run when no candidate works.
    QString m_python;
    QTemporaryDir m_dir;
};

void TestWorkbookWriter::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The python3 first on the path may be a private one without xlrd.
    QStringList candidates{u"python3"_s, u"/usr/bin/python3"_s};
    // A path in SVAZKOVNA_PYTHON is tried before the others.
    if (qEnvironmentVariableIsSet("SVAZKOVNA_PYTHON"))
        candidates.prepend(qEnvironmentVariable("SVAZKOVNA_PYTHON"));
    for (const QString &candidate : candidates) {
        QProcess probe;
        probe.start(candidate, {u"-c"_s, u"import xlrd"_s});
        // A candidate counts only if it starts, finishes within 30 seconds and exits normally with
        // code 0.
        if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit
            && probe.exitCode() == 0) {
            m_python = candidate;
            break;
        }
    }
    if (m_python.isEmpty())
        QFAIL("No python3 with xlrd found (scripts/install-deps installs python3-xlrd)");
}

// Runs read_xls.py on a file holding the given bytes.
QJsonObject TestWorkbookWriter::runReader(const QStringList &arguments, const QByteArray &file)
{
    // Every call overwrites the same file.
    const QString path = m_dir.filePath(u"ke čtení.xls"_s);
    QFile out(path);
    // A short write counts as a failure.
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size()) {
        qWarning("cannot write %s", qPrintable(path));
        return {};
    }
    out.close();
    QProcess reader;
    // Extra arguments go between the script and the file path.
    reader.start(m_python, QStringList{QStringLiteral(READ_XLS_SCRIPT)} + arguments + QStringList{path});
    // A timeout or a nonzero exit code gives an empty object, which readBack reports as unreadable
    // because it finds no books.
    if (!reader.waitForFinished(300000) || reader.exitCode() != 0) {
        qWarning("xlrd failed: %s", reader.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

// Reads a workbook back with xlrd; it must be a clean BIFF8 file with one
// sheet named List1 whose cells are all text.
Cells TestWorkbookWriter::readBack(const QByteArray &workbook)
{
    // The marker at (-1, -1) can never equal a real cell, so compareCells always fails on it.
    const Cells unreadable{{{-1, -1}, u"<unreadable>"_s}};
    const QJsonArray books = runReader({}, workbook).value(u"books"_s).toArray();
    if (books.size() != 1)
        return unreadable;
    const QJsonObject book = books[0].toObject();
    const QJsonArray sheets = book.value(u"sheets"_s).toArray();
    // xlrd reports BIFF8 as 80, and any warning from the reader rejects the workbook.
    if (book.value(u"biff"_s).toInt() != 80 || sheets.size() != 1
        || sheets[0].toObject().value(u"name"_s).toString() != u"List1"_s
        || !book.value(u"warnings"_s).toString().isEmpty()) {
        qWarning("not a clean one-sheet BIFF8 workbook: %s",
                 QJsonDocument(book).toJson(QJsonDocument::Compact).left(2000).constData());
        return unreadable;
    }
    Cells cells;
    for (const QJsonValue &entry : sheets[0].toObject().value(u"cells"_s).toArray()) {
        const QJsonArray cell = entry.toArray();
        // Each cell entry is [row, column, type, value], and only type 1, text, is accepted.
        if (cell[2].toInt() != 1) {
            qWarning("cell R%dC%d is not text", cell[0].toInt(), cell[1].toInt());
            return unreadable;
        }
        cells.insert({cell[0].toInt(), cell[1].toInt()}, cell[3].toString());
    }
    return cells;
}

// QFAIL leaves only this helper; the calling test carries on, but it is already marked failed.
void TestWorkbookWriter::compareCells(const Cells &actual, const Cells &expected)
{
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const auto found = actual.constFind(it.key());
        if (found == actual.cend())
            QFAIL(qPrintable(u"%1 missing, expected \"%2\""_s.arg(cellName(it.key()), shortened(it.value()))));
        if (found.value() != it.value())
            QFAIL(qPrintable(u"%1 holds \"%2\", expected \"%3\""_s.arg(
                    cellName(it.key()), shortened(found.value()), shortened(it.value()))));
    }
    // The second pass catches cells written that were never asked for.
    for (auto it = actual.cbegin(); it != actual.cend(); ++it) {
        if (!expected.contains(it.key()))
            QFAIL(qPrintable(u"unexpected %1 \"%2\""_s.arg(cellName(it.key()), shortened(it.value()))));
    }
}

void TestWorkbookWriter::layouts_data()
{
    QTest::addColumn<Cells>("cells");

    // B2 holds the title, row 4 the item names, the rows below the books.
    QTest::newRow("two items, three rows") << Cells{
            {{1, 1}, u"Moje knihy"_s},
            {{3, 1}, u"Jméno knihy"_s},  {{3, 2}, u"Jméno autora"_s},
            {{4, 1}, u"Babička"_s},      {{4, 2}, u"Němcová Božena"_s},
            {{5, 1}, u"Krakatit"_s},     {{5, 2}, u"Čapek Karel"_s},
            {{6, 1}, u"Saturnin"_s},     {{6, 2}, u"Jirotka Zdeněk"_s}};
    // Only the title and no table.
    QTest::newRow("no item") << Cells{{{1, 1}, u"Moje knihy"_s}};
    QTest::newRow("empty table") << Cells{
            {{1, 1}, u"Moje knihy"_s}, {{3, 1}, u"Jméno knihy"_s}, {{3, 2}, u"Jméno autora"_s}};
    // An empty writer must still give a readable workbook with its one sheet.
    QTest::newRow("nothing at all") << Cells{};
    QTest::newRow("rows further apart than an index block") << Cells{
            {{0, 0}, u"a"_s}, {{40, 3}, u"b"_s}, {{41, 0}, u"c"_s}, {{200, 7}, u"d"_s}};
}

void TestWorkbookWriter::layouts()
{
    QFETCH(Cells, cells);
    WorkbookWriter writer = writerFor(cells);
    compareCells(readBack(workbookBytes(writer)), cells);
}

void TestWorkbookWriter::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString czech = u"ěščřžýáíéůú ĚŠČŘŽ"_s;
    QTest::newRow("Czech letters") << czech << czech;
    QTest::newRow("Latin-1 letters only") << u"áíéýúó ÁÍÉ ü"_s << u"áíéýúó ÁÍÉ ü"_s;
    // Texts that look like numbers, dates or formulas must come back as the same text.
    for (const QString &looksLikeAValue : {u"12.5"_s, u"007"_s, u"1.1.2000"_s, u"=1+1"_s, u"0"_s})
        QTest::newRow(qPrintable(u"stays text: "_s + looksLikeAValue)) << looksLikeAValue << looksLikeAValue;
    QTest::newRow("longer than 255") << QString(300, u'x') << QString(300, u'x');
    // 9001 one-byte characters do not fit in one record, so the string continues into a second.
    QTest::newRow("one-byte text over two records") << QString(9000, u'a') + u'z' << QString(9000, u'a') + u'z';
    // 17 characters repeated 600 times, all stored two bytes each, fill three records.
    QTest::newRow("two-byte text over three records") << czech.repeated(600) << czech.repeated(600);
    QTest::newRow("longest cell") << u"ř"_s.repeated(WorkbookWriter::MaxTextLength)
                                  << u"ř"_s.repeated(WorkbookWriter::MaxTextLength);
    // 40000 characters are cut down to MaxTextLength.
    QTest::newRow("too long is cut") << QString(40000, u'b') << QString(WorkbookWriter::MaxTextLength, u'b');
    // The cut at MaxTextLength would fall between the two halves of the emoji, so the whole pair
    // and the "b" after it are dropped, leaving MaxTextLength - 1 letters.
    QTest::newRow("cut keeps a surrogate pair whole")
            << QString(WorkbookWriter::MaxTextLength - 1, u'a') + u"\U0001F4D6b"_s
            << QString(WorkbookWriter::MaxTextLength - 1, u'a');
}

void TestWorkbookWriter::texts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The text twice (shared once) and a neighbour after it, which must not
    // be swallowed by a wrongly continued string.
    const Cells cells{{{1, 1}, text}, {{2, 1}, text}, {{2, 2}, u"za ním"_s}};
    WorkbookWriter writer = writerFor(cells);
    compareCells(readBack(workbookBytes(writer)),
                 Cells{{{1, 1}, expected}, {{2, 1}, expected}, {{2, 2}, u"za ním"_s}});
}

void TestWorkbookWriter::sharedStringsOverManyRecords()
{
    // Lengths and widths vary so that record ends fall at every kind of place:
    // before a string's header, inside it, between two-byte characters.
    Cells cells;
    for (int i = 0; i < 1500; ++i) {
        // Lengths run from 1 to 450: for example, row 1 gets 38 and row 13 gets 1 + 481 % 450 =
        // 32.
        const int length = 1 + (i * 37) % 450;
        // Every third row uses one-byte letters, and the rest use two-byte letters counted up from
        // č.
        const QString text = i % 3 == 0 ? QString(length, QChar(u'a' + i % 26))
                                        : QString(length, QChar(u'č' + i % 5));
        // The row number in front makes each column-0 text distinct; column 1 repeats seven texts.
        cells.insert({i, 0}, u"%1:"_s.arg(i) + text);
        cells.insert({i, 1}, u"%1"_s.arg(i % 7));
    }
    WorkbookWriter writer = writerFor(cells);
    compareCells(readBack(workbookBytes(writer)), cells);
}

void TestWorkbookWriter::cellsInAnyOrder()
{
    // Later texts replace earlier ones and an empty text empties the cell,
    // whatever order the cells come in.
    struct Step
    {
        int row;
        int column;
        QString text;
    };
    // The steps include the last corner cell (MaxRows - 1, 255) and an empty text for the
    // never-set cell (2, 9).
    const QList<Step> steps{
            {7, 3, u"poslední řádek"_s}, {0, 0, u"A1"_s},       {7, 1, u"vlevo"_s},
            {3, 2, u"přepsáno"_s},       {3, 2, u"nové"_s},     {5, 5, u"smazáno"_s},
            {5, 5, QString()},           {2, 9, QString()},     {WorkbookWriter::MaxRows - 1, 255, u"roh"_s},
            {7, 3, u"poslední řádek"_s}, {0, 0, u"zase A1"_s},  {1, 4, u"nové"_s}};
    WorkbookWriter writer;
    Cells expected;
    for (const Step &step : steps) {
        // An empty text is accepted and clears the cell, rather than being refused.
        QVERIFY(writer.setCell(step.row, step.column, step.text));
        if (step.text.isEmpty())
            expected.remove({step.row, step.column});
        else
            expected.insert({step.row, step.column}, step.text);
    }
    compareCells(readBack(workbookBytes(writer)), expected);
}

void TestWorkbookWriter::fullHeightSheet()
{
    // Every row a sheet can hold: the file needs more FAT sectors than its
    // header can list, and the shared strings run over hundreds of records.
    Cells expected;
    WorkbookWriter writer;
    // Room is reserved for three cells in each row before filling.
    writer.reserve(qsizetype(WorkbookWriter::MaxRows) * 3);
    for (int row = 0; row < WorkbookWriter::MaxRows; ++row) {
        const QString texts[] = {QString::number(row),
                                 u"Kniha č. %1 o všem, co se do ní vešlo, a ještě něco"_s.arg(row),
                                 u"položka"_s};
        for (int column = 0; column < 3; ++column) {
            QVERIFY(writer.setCell(row, column, texts[column]));
            expected.insert({row, column}, texts[column]);
        }
    }
    const QByteArray workbook = workbookBytes(writer);
    // The compound-file header keeps its FAT sector count at byte 44, and the header itself can
    // list only 109 of them.
    const quint32 fatSectors = qFromLittleEndian<quint32>(workbook.constData() + 44);
    QVERIFY2(fatSectors > 109, qPrintable(u"only %1 FAT sectors"_s.arg(fatSectors)));
    compareCells(readBack(workbook), expected);
}

void TestWorkbookWriter::refusesPlacesOutsideTheSheet_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    // MaxRows and MaxColumns are the first places past the end, since places count from 0.
    QTest::newRow("row past the last") << WorkbookWriter::MaxRows << 1;
    QTest::newRow("column past the last") << 1 << WorkbookWriter::MaxColumns;
    QTest::newRow("negative row") << -1 << 1;
    QTest::newRow("negative column") << 1 << -1;
}

void TestWorkbookWriter::refusesPlacesOutsideTheSheet()
{
    QFETCH(int, row);
    QFETCH(int, column);
    WorkbookWriter writer;
    QVERIFY(writer.setCell(1, 1, u"Moje knihy"_s));
    // This place is refused, though the cell set before it was accepted.
    QVERIFY(!writer.setCell(row, column, u"navíc"_s));

    // Nothing is written, so no half table reaches the user.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // After one refusal the whole write fails and leaves the buffer empty.
    QVERIFY(!writer.write(&buffer));
    QVERIFY(buffer.data().isEmpty());
    QVERIFY(!writer.errorString().isEmpty());
}

void TestWorkbookWriter::reportsAFailingDevice_data()
{
    QTest::addColumn<double>("fraction");

    QTest::newRow("nothing taken") << 0.0;
    QTest::newRow("stops in the header") << 0.001;
    QTest::newRow("stops in the workbook") << 0.5;
    QTest::newRow("only the last byte refused") << 1.0;
}

void TestWorkbookWriter::reportsAFailingDevice()
{
    QFETCH(double, fraction);
    WorkbookWriter writer;
    // 3000 rows make the workbook larger than 100000 bytes, so each fraction stops at a different
    // part of it.
    for (int row = 0; row < 3000; ++row)
        writer.setCell(row, 1, u"řádek %1"_s.arg(row));
    const qint64 fullSize = workbookBytes(writer).size();
    QVERIFY(fullSize > 100000);

    // Capped at fullSize - 1, so the 1.0 row still has its last byte refused.
    FailingDevice device(std::min<qint64>(qint64(fullSize * fraction), fullSize - 1));
    device.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    QVERIFY(!writer.write(&device));
    QVERIFY(!writer.errorString().isEmpty());
}

void TestWorkbookWriter::writesAFileThroughRename()
{
    const QString path = m_dir.filePath(u"výpis.xls"_s);
    // An existing file with old content that the write must replace.
    TestSupport::writeAll(path, "starý obsah");

    const Cells cells{{{1, 1}, u"Moje knihy"_s}};
    WorkbookWriter writer = writerFor(cells);
    QVERIFY2(writer.write(path), qPrintable(writer.errorString()));
    const QByteArray written = TestSupport::readAll(path);
    compareCells(readBack(written), cells);

    // A refused table leaves the file as it was.
    QVERIFY(!writer.setCell(WorkbookWriter::MaxRows, 0, u"navíc"_s));
    QVERIFY(!writer.write(path));
    // The file keeps the workbook written before the refusal.
    QCOMPARE(TestSupport::readAll(path), written);

    // A folder that does not exist is reported, not created.
    WorkbookWriter other = writerFor(cells);
    const QString missing = m_dir.filePath(u"chybí/výpis.xls"_s);
    QVERIFY(!other.write(missing));
    QVERIFY(!other.errorString().isEmpty());
    // The missing folder is not created.
    QVERIFY(!QFile::exists(missing));
}

void TestWorkbookWriter::compoundFileStreams_data()
{
    QTest::addColumn<qint64>("size");

    QTest::newRow("empty") << qint64(0);
    QTest::newRow("one byte") << qint64(1);
    QTest::newRow("last size of the mini stream") << qint64(4095);
    QTest::newRow("first size in ordinary sectors") << qint64(4096);
    QTest::newRow("several FAT sectors") << qint64(300001);
    QTest::newRow("several DIFAT sectors") << qint64(40) * 1024 * 1024 + 7;
}

void TestWorkbookWriter::compoundFileStreams()
{
    QFETCH(qint64, size);
    // Bytes that differ from sector to sector, so a misplaced sector shows.
    QByteArray stream(size, Qt::Uninitialized);
    quint32 state = 12345;
    for (char &byte : stream) {
        state = state * 1103515245u + 12345u;
        byte = char(state >> 24);
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CompoundFileWriter writer(&buffer);
    QVERIFY(writer.write(u"Workbook"_s, stream));
    // Only the 40 MiB row is large enough to need more than one DIFAT sector.
    if (size > 30 * 1024 * 1024) {
        // The compound-file header keeps its DIFAT sector count at byte 72.
        const quint32 difatSectors = qFromLittleEndian<quint32>(buffer.data().constData() + 72);
        QVERIFY2(difatSectors > 1, qPrintable(u"only %1 DIFAT sectors"_s.arg(difatSectors)));
    }

    // Only the Workbook stream is read back, and it is checked by size and SHA-256.
    const QJsonArray streams = runReader({u"--stream"_s, u"Workbook"_s}, buffer.data())
                                       .value(u"streams"_s)
                                       .toArray();
    QCOMPARE(streams.size(), 1);
    const QJsonObject read = streams[0].toObject();
    QCOMPARE(read.value(u"warnings"_s).toString(), QString());
    QCOMPARE(read.value(u"size"_s).toInteger(), size);
    QCOMPARE(read.value(u"sha256"_s).toString(),
             QString::fromLatin1(QCryptographicHash::hash(stream, QCryptographicHash::Sha256).toHex()));
}

void TestWorkbookWriter::distinctTextsWhateverTheirHashes_data()
{
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("prefixes and near neighbours")
            << QStringList{u"a"_s, u"ab"_s, u"a"_s, u"b"_s, u"ba"_s, u"ab"_s, u"á"_s, u"a\u0301"_s,
                           u"A"_s, u"a "_s, QString(QChar(0)), u"a"_s + QChar(0), u"ř"_s, u"ř"_s};
    QTest::newRow("same length, last character differs")
            << QStringList{QString(500, u'x') + u'1', QString(500, u'x') + u'2', QString(500, u'x') + u'1'};
    QStringList many;
    // 3000 texts of which 1700 are distinct.
    for (int i = 0; i < 3000; ++i)
        many << u"Kniha %1"_s.arg(i % 1700);
    QTest::newRow("enough to regrow the table") << many;
}

void TestWorkbookWriter::distinctTextsWhateverTheirHashes()
{
    QFETCH(QStringList, texts);
    // A table whose every text hashes alike must still tell them apart, as
    // the usual hash does; texts equal in their hash are not equal texts.
    const WorkbookWriter::DistinctTexts::HashFunction hashes[] = {
            [](QStringView) { return quint32(7); }, &WorkbookWriter::DistinctTexts::defaultHash};
    for (const auto hash : hashes) {
        WorkbookWriter::DistinctTexts table(hash);
        QHash<QString, quint32> expected;
        for (const QString &text : std::as_const(texts)) {
            const quint32 index = table.add(text);
            // A text's expected index is the number of distinct texts seen before its first
            // appearance: "a", "ab", "a" give 0, 1, 0.
            const quint32 first = expected.value(text, quint32(expected.size()));
            QCOMPARE(index, first);
            expected.insert(text, first);
        }
        // The table holds each distinct text once, and at() returns the text stored under each
        // index.
        QCOMPARE(table.size(), quint32(expected.size()));
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(table.at(it.value()).toString(), it.key());
    }
}

QTEST_GUILESS_MAIN(TestWorkbookWriter)
#include "test_workbookwriter.moc"
