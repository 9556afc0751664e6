/*
 * Tests cover downloads against a local HTTP server whose address reaches the code through the
 * SVAZKOVNA_COVERS_URL environment variable, set in init before each test. Single CoverFetch
 * requests are checked one reply at a time. Whole CoverFillRun runs go over a base written to a
 * temporary folder, reopened through BaseLoader and driven until their finished signal carries a
 * Summary. The covers command is run through CliRunner and its saved result is read back from
 * disk.
 */
#include "CliRun.h"
#include "LocalHttpServer.h"
#include "TestSupport.h"

#include "core/lookup/CoverFetch.h"
#include "core/lookup/CoverFillRun.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/BaseLoader.h"
#include "core/storage/FixedText.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Encodes a 4×3 image of one colour in the given Qt image format, so the server sends real picture
// bytes. The colour lets two pictures differ.
QByteArray picture(const char *format, QColor colour = Qt::red)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A base on disk: the books as "title|isbn|cover".
QString writeBase(const QTemporaryDir &dir, const QStringList &books)
{
    const QString folder = dir.path() + u'/';
    // The header and items bytes are fixed fixtures. Only the book records are built from the
    // list.
    TestSupport::writeAll(folder + BaseFiles::HeaderFile, "139" + QByteArray(60, ' '));
    TestSupport::writeAll(folder + BaseFiles::ItemsFile, " 0 \r\n");
    BaseState base;
    base.folder = folder;
    for (const QString &line : books) {
        const QStringList parts = line.split(u'|');
        // Each record is filled in place and then committed. Positions follow the order of the
        // list, which the tests rely on when they index base.books.
        BookRecord &book = base.books.spare();
        SetFixed(book.title, parts.value(0));
        SetFixed(book.isbn, parts.value(1));
        SetFixed(book.coverImage, parts.value(2));
        base.books.commitSpare();
    }
    // An empty string signals failure, and callers check for it with QVERIFY.
    if (BaseLoader::saveRecordFiles(base).failed())
        return {};
    return folder;
}

BaseState opened(const QString &folder)
{
    BaseState base;
    base.folder = folder;
    // A cleared folder tells the caller that the base did not open.
    if (BaseLoader::openBase(base).outcome != BaseLoader::OpenOutcome::Opened)
        base.folder.clear();
    return base;
}

// Runs a fill over the base's books without a cover to its end.
CoverFillRun::Summary fill(CoverFillRun &run, BaseState &base)
{
    // The spy is attached before start, so a finished signal sent early is still caught.
    QSignalSpy finished(&run, &CoverFillRun::finished);
    run.start(CoverFillRun::booksWithoutCover(base.books));
    // After 20 seconds without the signal a default Summary comes back, and the caller's
    // comparisons then fail.
    if (!finished.wait(20000))
        return {};
    return finished.first().first().value<CoverFillRun::Summary>();
}

} // namespace

// The Summary travels as a signal argument. Declaring and registering its type lets QSignalSpy
// store it and value() take it back out.
Q_DECLARE_METATYPE(CoverFillRun::Summary)

// Covers from the net against a web server on 127.0.0.1: what a single
// fetch keeps and refuses, the run over a base (files named by the program,
// nothing written over, one change to undo, nothing left by a cancel) and
// the command line.
class TestCoverFill final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<CoverFillRun::Summary>(); }
    // Runs before each test, so that test's requests go to the port of the server current at that
    // moment.
    void init() { qputenv("SVAZKOVNA_COVERS_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(m_server.port())); }
    // Assigning {} builds a fresh LocalHttpServer, so bodies, statuses and recorded paths from one
    // test do not reach the next.
    void cleanup() { m_server = {}; }

    void fetchKeepsOnlyPictures_data();
    void fetchKeepsOnlyPictures();
    void runBringsCoversInAsOneChange();
    void cancelLeavesNothingHalfAdded();
    void commandLineSavesTheCovers();

private:
    // The struct's default member initializer is what lets cleanup swap in a new server by plain
    // assignment.
    struct Server {
        std::unique_ptr<LocalHttpServer> http = std::make_unique<LocalHttpServer>();
        quint16 port() const { return http->port(); }
    } m_server;
};

void TestCoverFill::fetchKeepsOnlyPictures_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("suffixOrError");
    // Each row gives the reply body and HTTP status, the expected outcome, and either the expected
    // suffix or the error text. "*" accepts any non-empty error.
    QTest::newRow("jpeg") << picture("JPG") << 200 << int(CoverFetch::Outcome::Found) << u"jpg"_s;
    QTest::newRow("png") << picture("PNG") << 200 << int(CoverFetch::Outcome::Found) << u"png"_s;
    QTest::newRow("none: 404") << QByteArray("not found") << 404 << int(CoverFetch::Outcome::None) << QString();
    QTest::newRow("no picture") << QByteArray("<html>Obálka</html>") << 200 << int(CoverFetch::Outcome::Failed)
                                << u"služba neposlala obrázek"_s;
    // The first 40 bytes of a PNG begin with a valid signature but do not make a whole image, and
    // they are still refused.
    QTest::newRow("picture's head only") << picture("PNG").left(40) << 200 << int(CoverFetch::Outcome::Failed)
                                         << u"služba neposlala obrázek"_s;
    // One byte over CoverFetch::MaxBytes is enough to get the size message.
    QTest::newRow("oversized") << QByteArray(CoverFetch::MaxBytes + 1, 'x') << 200
                               << int(CoverFetch::Outcome::Failed) << u"obrázek je větší než 10 MB"_s;
    QTest::newRow("server error") << QByteArray("chyba") << 500 << int(CoverFetch::Outcome::Failed) << u"*"_s;
}

void TestCoverFill::fetchKeepsOnlyPictures()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(int, outcome);
    QFETCH(QString, suffixOrError);
    m_server.http->setBody(body, status);
    CoverFetch fetch;
    CoverFetch::Result result;
    bool done = false;
    // The lambda captures the locals by reference. QTRY_VERIFY below keeps the event loop running
    // until the slot sets done.
    connect(&fetch, &CoverFetch::finished, this, [&](const CoverFetch::Result &r) {
        result = r;
        done = true;
    });
    fetch.start(u"8020404775"_s);
    QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
    // Exactly one request must reach the server, for this path built from the ISBN.
    QCOMPARE(m_server.http->paths(), QList<QByteArray>{"/b/isbn/8020404775-L.jpg?default=false"});
    QCOMPARE(int(result.outcome), outcome);
    if (result.outcome == CoverFetch::Outcome::Found) {
        QCOMPARE(result.suffix, suffixOrError);
        QCOMPARE(result.bytes, body);
    } else {
        // Neither None nor Failed keeps any bytes.
        QVERIFY(result.bytes.isEmpty());
        if (suffixOrError != u"*"_s)
            QCOMPARE(result.error, suffixOrError);
        else
            QVERIFY(!result.error.isEmpty());
    }
}

void TestCoverFill::runBringsCoversInAsOneChange()
{
    QTemporaryDir dir;
    // total is 2 because only the first two books both lack a cover and have a usable number. The
    // third has moje.jpg and the fourth no number. The fifth's check digit does not match:
    // 8·10+0+2·8+0+4·6+0+4·4+7·3+7·2+6 = 177, which 11 does not divide.
    const QString folder = writeBase(dir, {u"Babička|80-204-0477-5|"_s, u"Bez obálky|0451526538|"_s,
                                           u"S obálkou|9780306406157|moje.jpg"_s, u"Bez čísla||"_s,
                                           u"Chybné|80-204-0477-6|"_s});
    QVERIFY(!folder.isEmpty());
    // A file of that name is kept as it is; the new cover takes another name.
    QVERIFY(QDir().mkpath(folder + u"BookImages"_s));
    // The name comes from the ISBN-13 form: 978 plus 802040477, whose weighted sum 120 gives check
    // digit 0. A file under that name is put there first.
    TestSupport::writeAll(folder + u"BookImages/isbn-9788020404770.png"_s, "cizí soubor");
    const QByteArray cover = picture("PNG", Qt::blue);
    m_server.http->setBody(cover);
    // Only 0451526538 gets a 404, and the summary lists it under none rather than as a failure.
    m_server.http->setStatusFor("0451526538", 404);

    BaseState base = opened(folder);
    QVERIFY(!base.folder.isEmpty());
    CoverFillRun run(base);
    const CoverFillRun::Summary summary = fill(run, base);
    QCOMPARE(summary.total, 2);
    QCOMPARE(summary.added, 1);
    QCOMPARE(summary.none, QStringList{u"0451526538"_s});
    QVERIFY(!summary.cancelled);
    QCOMPARE(CoverFillRun::summaryText(summary), u"Doplněno obálek: 1 z 2.\nSlužba obálku nemá: 0451526538."_s);
    QCOMPARE(TestSupport::readAll(folder + u"BookImages/isbn-9788020404770.png"_s), QByteArray("cizí soubor"));
    // The existing file keeps its bytes, and the new cover gets -2 before its suffix.
    QCOMPARE(TestSupport::readAll(folder + u"BookImages/isbn-9788020404770-2.png"_s), cover);
    QCOMPARE(CleanFixed(base.books[0].coverImage), u"isbn-9788020404770-2.png"_s);
    QCOMPARE(CleanFixed(base.books[2].coverImage), u"moje.jpg"_s);

    // One change holds the whole run; undone, the book has no cover again.
    RecordChange change = run.takeChange();
    // Only book 0 was changed, so the change lists that single position. The third book's own
    // cover name stays as it was.
    QCOMPARE(change.books(), QVector<int>{0});
    QCOMPARE(change.label(), u"Doplnění obálek"_s);
    // undo and redo act on the BaseState passed to them, here the same base the run filled.
    change.undo(base);
    QCOMPARE(CleanFixed(base.books[0].coverImage), QString());
    change.redo(base);
    QCOMPARE(CleanFixed(base.books[0].coverImage), u"isbn-9788020404770-2.png"_s);
}

void TestCoverFill::cancelLeavesNothingHalfAdded()
{
    QTemporaryDir dir;
    const QString folder = writeBase(dir, {u"První|80-204-0477-5|"_s, u"Druhá|0451526538|"_s});
    QVERIFY(!folder.isEmpty());
    m_server.http->setBody(picture("PNG"));
    // The second answer trickles in, so the run is still at it when cancelled.
    m_server.http->setTrickle(20);
    BaseState base = opened(folder);
    CoverFillRun run(base);
    QSignalSpy progress(&run, &CoverFillRun::progress);
    QSignalSpy finished(&run, &CoverFillRun::finished);
    run.start(CoverFillRun::booksWithoutCover(base.books));
    // Two progress signals mean the second fetch has begun. By then the first cover file has
    // already been written.
    QTRY_COMPARE_WITH_TIMEOUT(progress.size(), 2, 30000);
    QVERIFY(QFile::exists(folder + u"BookImages/isbn-9788020404770.png"_s));
    // The cancel arrives while the second reply is still coming in. The expectations below require
    // the first file to be gone, book 0 to have no cover and no change to be recorded.
    run.cancel();
    QVERIFY(finished.wait(5000));
    const auto summary = finished.first().first().value<CoverFillRun::Summary>();
    QVERIFY(summary.cancelled);
    QCOMPARE(summary.added, 0);
    QVERIFY(QDir(folder + u"BookImages"_s).entryList(QDir::Files).isEmpty());
    QVERIFY(run.takeChange().isEmpty());
    QCOMPARE(CleanFixed(base.books[0].coverImage), QString());
}

void TestCoverFill::commandLineSavesTheCovers()
{
    QTemporaryDir dir;
    const QString folder = writeBase(dir, {u"Babička|80-204-0477-5|"_s, u"Jiná|0451526538|"_s});
    QVERIFY(!folder.isEmpty());
    const QByteArray cover = picture("JPG");
    m_server.http->setBody(cover);
    m_server.http->setStatusFor("0451526538", 404);
    // The folder is given without a trailing slash.
    const CliRunner::Run covers = CliRunner::run({u"covers"_s, dir.path(), u"--keep"_s, u"0"_s});
    QCOMPARE(covers.code, 0);
    // Progress goes to standard error as [n/total] with the ISBN stripped of hyphens. The summary
    // and the save line go to standard output.
    QCOMPARE(covers.err, u"[1/2] 8020404775\n[2/2] 0451526538\n"_s);
    QCOMPARE(covers.out, u"Doplněno obálek: 1 z 2.\nSlužba obálku nemá: 0451526538.\nUloženo.\n"_s);
    // Reopening from disk shows that the cover name was saved with the base.
    BaseState again = opened(folder);
    QCOMPARE(CleanFixed(again.books[0].coverImage), u"isbn-9788020404770.jpg"_s);
    QCOMPARE(TestSupport::readAll(folder + u"BookImages/isbn-9788020404770.jpg"_s), cover);

    // The second time no book waits for a cover that the service has.
    const CliRunner::Run again2 = CliRunner::run({u"covers"_s, dir.path()});
    QCOMPARE(again2.code, 0);
    QCOMPARE(again2.out, u"Doplněno obálek: 0 z 1.\nSlužba obálku nemá: 0451526538.\n"_s);
}

QTEST_GUILESS_MAIN(TestCoverFill)
#include "test_coverfill.moc"
