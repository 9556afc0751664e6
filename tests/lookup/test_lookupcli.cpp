/*
 * Runs the program's command line through CliRunner and checks its exit code, standard output and
 * standard error. Before each run the test writes lookup sources to the user's settings store.
 * Pointing them at a LocalHttpServer, or at port 1 where nothing answers, decides which sources
 * can succeed. initTestCase switches QStandardPaths to test mode first, so that store lives apart
 * from the real user's. The check and fill tests save a small base into a temporary folder with
 * BaseLoader::saveRecordFiles; fill also reopens it with BaseLoader::openBase to read what was
 * written.
 */
#include "core/lookup/LookupSources.h"
#include "core/settings/SettingsStore.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/BaseLoader.h"

#include "CliRun.h"
#include "LocalHttpServer.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

// The command line's "lookup" against a web server on 127.0.0.1, and the
// ISBN warnings of "check".
class TestLookupCli : public QObject {
    Q_OBJECT

private:
    using Run = CliRunner::Run;
    // Each call runs one command and returns its exit code, output and error text.
    static Run run(const QStringList &args) { return CliRunner::run(args); }
    // The sources as the program's sources window keeps them, in the
    // user's own store.
    static void storeSources(const QList<LookupSource> &sources)
    {
        SettingsStore settings(SettingsStore::openUserStore());
        LookupSources::save(settings, sources);
    }
    static LookupSource web(const QString &name, quint16 port, bool enabled = true)
    {
        return {name, LookupSource::Kind::OpenLibrary, QStringLiteral("127.0.0.1"), int(port), QString(), enabled};
    }

private Q_SLOTS:
    // Must run before any settings store is opened; otherwise the sources would go to the real
    // user location.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void printsMappedItems()
    {
        LocalHttpServer server;
        const QString longTitle = QString(60, u'a');
        server.setBody(QStringLiteral(R"({"ISBN:8020404775": {"title": "%1",
            "authors": [{"name": "Božena Němcová"}], "publishers": [{"name": "Albatros → Praha"}],
            "publish_date": "1990"}})")
                           .arg(longTitle)
                           .toUtf8());
        // The disabled source points at port 1 and is not asked: only the local server's answer is
        // printed, and the server sees one request.
        storeSources({web(QStringLiteral("Vypnutý"), ZtestPortNobodyUses, false), web(QStringLiteral("Místní"), server.port())});
        const Run lookup = run({QStringLiteral("lookup"), QStringLiteral("80-204-0477-5")});
        QCOMPARE(lookup.code, 0);
        QCOMPARE(lookup.err, QString());
        // Each item as the book would keep it: text items whole (beyond
        // their field and outside cp1250 too), as the base's texts file keeps them.
        QCOMPARE(lookup.out, QStringLiteral("zdroj: Místní\n"
                                            "Jméno knihy: %1\n"
                                            "Jméno autora: Němcová Božena\n"
                                            "Vydavatelství: Albatros → Praha\n"
                                            "Rok vydání: 1990\n"
                                            "ISBN: 8020404775\n")
                                 .arg(longTitle));
        QCOMPARE(server.paths().size(), 1);

        // The disabled source is asked when it is named.
        const Run named = run({QStringLiteral("lookup"), QStringLiteral("8020404775"), QStringLiteral("--source"),
                               QStringLiteral("vypnutý")});
        QCOMPARE(named.code, 1);
        QVERIFY2(named.err.startsWith(QStringLiteral("Zdroj „Vypnutý“: spojení se serverem")), qPrintable(named.err));
    }

    void failuresExitOne_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // Every row gets the same server answering {}. Each failure exits 1 with its message on
        // standard error and nothing on standard output.
        QTest::newRow("unknown source") << QStringList{QStringLiteral("8020404775"), QStringLiteral("--source"),
                                                       QStringLiteral("Nikde")}
                                        << QStringLiteral("Zdroj „Nikde“ není v seznamu zdrojů.\n");
        QTest::newRow("wrong check digit") << QStringList{QStringLiteral("8020404776")}
                                           << QStringLiteral("Neplatné ISBN – kontrolní číslice nesouhlasí\n");
        // With {} as the answer, a valid number is simply not found.
        QTest::newRow("not found") << QStringList{QStringLiteral("8020404775")}
                                   << QStringLiteral("Kniha s ISBN 8020404775 nebyla v žádném zdroji nalezena.\n");
    }
    void failuresExitOne()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        LocalHttpServer server;
        server.setBody("{}");
        storeSources({web(QStringLiteral("Místní"), server.port())});
        const Run lookup = run(QStringList{QStringLiteral("lookup")} + args);
        QCOMPARE(lookup.code, 1);
        QCOMPARE(lookup.err, message);
        QCOMPARE(lookup.out, QString());
    }

    void checkWarnsOfWrongCheckDigits()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/';
        // The header and items file that the book records are saved beside; their contents are
        // taken as given.
        TestSupport::writeAll(folder + BaseFiles::HeaderFile, "139" + QByteArray(60, ' '));
        TestSupport::writeAll(folder + BaseFiles::ItemsFile, " 0 \r\n");
        BaseState base;
        base.folder = folder;
        // The four books hold a valid ISBN-10, a wrong ISBN-10 check digit, no ISBN, and an
        // ISBN-13 whose check digit fails because the sum 120 calls for 0.
        for (const auto &[title, isbn] : {std::pair{u"Dobré", u"80-204-0477-5"}, std::pair{u"Špatné", u"80-204-0477-6"},
                                          std::pair{u"Bez čísla", u""}, std::pair{u"Třináct", u"9788020404771"}}) {
            BookRecord &book = base.books.spare();
            SetFixed(book.title, QStringView(title));
            SetFixed(book.isbn, QStringView(isbn));
            base.books.commitSpare();
        }
        QVERIFY(!BaseLoader::saveRecordFiles(base).failed());
        const Run check = run({QStringLiteral("check"), dir.path()});
        QCOMPARE(check.code, 0);
        // Only the two wrong numbers warn, in book order; the empty ISBN gets none. Warnings still
        // end in V pořádku with exit code 0.
        QCOMPARE(check.out,
                 QStringLiteral("Varování: kniha „Špatné“ má neplatné ISBN „80-204-0477-6“ – kontrolní číslice nesouhlasí.\n"
                                "Varování: kniha „Třináct“ má neplatné ISBN „9788020404771“ – kontrolní číslice nesouhlasí.\n"
                                "V pořádku.\n"));
    }

    void fillFillsBooksHoldingOnlyTheirIsbn()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/';
        TestSupport::writeAll(folder + BaseFiles::HeaderFile, "139" + QByteArray(60, ' '));
        TestSupport::writeAll(folder + BaseFiles::ItemsFile, " 0 \r\n");
        BaseState base;
        base.folder = folder;
        for (const auto &[title, isbn] : {std::pair{u"Máj", u"80-204-0477-5"}, std::pair{u"", u"80-204-0477-5"},
                                          std::pair{u"", u"80-204-0477-6"}}) {
            BookRecord &book = base.books.spare();
            SetFixed(book.title, QStringView(title));
            SetFixed(book.isbn, QStringView(isbn));
            base.books.commitSpare();
        }
        QVERIFY(!BaseLoader::saveRecordFiles(base).failed());
        // The book file's bytes before any fill, used to show that a failed run writes nothing.
        const QByteArray before = TestSupport::readAll(folder + BaseFiles::BookFile);

        // No source answers: nothing is lost and nothing is written.
        storeSources({web(QStringLiteral("Nedostupný"), ZtestPortNobodyUses)});
        // Only the untitled book with a valid ISBN is waiting, hence 0 of 1; no source answers, so
        // the run exits 1.
        const Run offline = run({QStringLiteral("fill"), dir.path()});
        QCOMPARE(offline.code, 1);
        QVERIFY2(offline.out.startsWith(QStringLiteral("Doplněno knih: 0 z 1.\n")), qPrintable(offline.out));
        QCOMPARE(TestSupport::readAll(folder + BaseFiles::BookFile), before);

        LocalHttpServer server;
        // This answer gives 99999 pages, beyond the pages item's range.
        server.setBody(R"({"ISBN:8020404775": {"title": "Babička", "authors": [{"name": "Božena Němcová"}],
            "number_of_pages": 99999}})");
        storeSources({web(QStringLiteral("Místní"), server.port())});
        const Run filled = run({QStringLiteral("fill"), dir.path(), QStringLiteral("--keep"), QStringLiteral("0")});
        QCOMPARE(filled.code, 0);
        // Progress goes to standard error and shows the ISBN as stored, hyphens included.
        QCOMPARE(filled.err, QStringLiteral("[1/1] 80-204-0477-5\n"));
        QVERIFY2(filled.out.startsWith(QStringLiteral("Doplněno knih: 1 z 1.\n")), qPrintable(filled.out));
        // The page count beyond the item's range is told, not clamped.
        QVERIFY2(filled.out.contains(QStringLiteral("8020404775: Počet stran „99999“ je mimo rozsah")), qPrintable(filled.out));
        QVERIFY(filled.out.endsWith(QStringLiteral("Uloženo.\n")));

        BaseState again;
        again.folder = folder;
        QCOMPARE(BaseLoader::openBase(again).outcome, BaseLoader::OpenOutcome::Opened);
        QCOMPARE(again.books.count(), 3);
        // The titled book is untouched. The filled book keeps its own hyphenated ISBN, and its
        // pages stay 0 because 99999 was only reported.
        QCOMPARE(CleanFixed(again.books[0].title), QStringLiteral("Máj"));
        QCOMPARE(CleanFixed(again.books[1].title), QStringLiteral("Babička"));
        QCOMPARE(CleanFixed(again.books[1].author), QStringLiteral("Němcová Božena"));
        QCOMPARE(CleanFixed(again.books[1].isbn), QStringLiteral("80-204-0477-5"));
        QCOMPARE(again.books[1].pages, qint16(0));
        // A wrong check digit is no number to look up.
        QCOMPARE(CleanFixed(again.books[2].title), QString());
        // One request in all: the book with the wrong digit was never looked up.
        QCOMPARE(server.paths().size(), 1);

        // No book waits any more, so the run reports that and exits 0.
        const Run nothing = run({QStringLiteral("fill"), dir.path()});
        QCOMPARE(nothing.code, 0);
        QCOMPARE(nothing.out, QStringLiteral("Žádná kniha nečeká na doplnění podle ISBN.\n"));
    }

private:
    // Port 1 is used for sources that must fail to connect.
    static constexpr quint16 ZtestPortNobodyUses = 1;
};

QTEST_GUILESS_MAIN(TestLookupCli)
#include "test_lookupcli.moc"
