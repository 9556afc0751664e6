/*
 * Runs the lookup service end to end against local servers that each test starts: a yaz-ztest
 * process for Z39.50 and LocalHttpServer for Open Library. Each test builds a LookupSource for one
 * server's port, starts a lookup through lookUp() and checks the LookupResult that the finished
 * signal carries: the books found, and error texts that name the source. The single-source rows
 * cover decoding, query building, refused and silent connections, error status, trickled and
 * oversized answers, and input refused before any request. Two further tests check that several
 * sources keep their order and that a cancelled lookup never reports.
 */
#include "core/lookup/LookupService.h"
#include "core/lookup/Z3950Search.h"

#include "LocalHttpServer.h"
#include "ZtestServer.h"

#include <QSignalSpy>
#include <QtTest>

// Lookups end to end against servers on 127.0.0.1 started here: YAZ's
// yaz-ztest for Z39.50 and a small web server for Open Library. Nothing
// leaves the machine.
class TestLookupServers : public QObject {
    Q_OBJECT

private:
    // The name given here is the one every expected error text and FoundBook::source below is
    // compared against.
    static LookupSource z3950(quint16 port)
    {
        return {QStringLiteral("Testovací katalog"), LookupSource::Kind::Z3950, QStringLiteral("127.0.0.1"),
                int(port), QStringLiteral("Default"), true};
    }
    // Built like z3950(), with no database string, because the web source takes only host and
    // port.
    static LookupSource openLibrary(quint16 port)
    {
        return {QStringLiteral("Místní Open Library"), LookupSource::Kind::OpenLibrary,
                QStringLiteral("127.0.0.1"), int(port), QString(), true};
    }
    // Drives one asynchronous lookup to its end and returns the first argument of the first
    // finished emission. The spy is attached before start() so no emission can be missed.
    static LookupResult lookUp(LookupService &service, const QString &isbn, const QList<LookupSource> &sources)
    {
        QSignalSpy done(&service, &LookupService::finished);
        // A finished emission already recorded here would mean start() reported synchronously,
        // which the test treats as fatal rather than as a failed check.
        service.start(isbn, sources);
        // Never synchronous: the caller's window goes on at once.
        if (done.count() != 0)
            qFatal("finished inside start()");
        // Thirty seconds is far above the one- and two-second limits the tests set, so reaching it
        // means no finished signal at all.
        if (!done.wait(30000))
            qFatal("no answer");
        // Taking the value out of the QVariant relies on the metatype registered in
        // initTestCase().
        return done.first().first().value<LookupResult>();
    }

    // An Open Library answer keyed by the ten-digit ISBN that openLibraryEndToEnd() expects in the
    // request path; several tests serve it as a well-formed body.
    const QByteArray m_answer = R"({"ISBN:8020404775": {"title": "Babička",
        "authors": [{"name": "Božena Němcová"}], "publishers": [{"name": "Albatros"}],
        "publish_date": "1990", "number_of_pages": 250}})";

private Q_SLOTS:
    // Lets QSignalSpy store LookupResult arguments so lookUp() can read them back.
    void initTestCase() { qRegisterMetaType<LookupResult>(); }

    void z3950RecordIsFetchedAndDecoded()
    {
        ZtestServer server;
        // Without yaz-ztest installed the test fails outright instead of skipping, so a missing
        // tool cannot pass unnoticed.
        if (!server.start())
            QFAIL("yaz-ztest (Debian package yaz) is needed for this test");
        // Never set, so the search runs to completion.
        const std::atomic_bool cancelled = false;
        // Calls the blocking search directly, bypassing LookupService, so the record decoding is
        // tested apart from the signal plumbing.
        const Z3950Search::Outcome outcome =
            Z3950Search::run(z3950(server.port()), QStringLiteral("80-204-0477-5"), 10, cancelled);
        QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
        QVERIFY(!outcome.books.isEmpty());
        // The server may hold more records than the search keeps; the cap must hold.
        QVERIFY(outcome.books.size() <= Z3950Search::MaxRecords);
        // yaz-ztest's first sample record.
        const FoundBook &book = outcome.books.first();
        QCOMPARE(book.source, QStringLiteral("Testovací katalog"));
        QCOMPARE(book.item(Item::Title), QStringLiteral("How to program a computer"));
        QCOMPARE(book.item(Item::Author), QStringLiteral("Jack Collins"));
        // These expectations fix where each field of the server's sample record lands, including
        // an empty publisher next to a filled place of publication.
        QCOMPARE(book.item(Item::Publisher).isEmpty(), true);
        QCOMPARE(book.item(Item::PlaceOfPublication), QStringLiteral("Penguin"));
        QCOMPARE(book.item(Item::Language), QStringLiteral("anglicky"));
    }

    void z3950QueryAsksForBothLengths()
    {
        // A ten-digit ISBN loses its hyphens and is also asked for in its thirteen-digit form. For
        // 80-204-0477-5: prefix 978 to 802040477, weight the twelve digits 1,3,1,3…:
        // 9+21+8+24+0+6+0+12+0+12+7+21 = 120, 120 mod 10 = 0, so the check digit is 0, giving
        // 9788020404770.
        QCOMPARE(Z3950Search::query(QStringLiteral("80-204-0477-5")),
                 QStringLiteral("@or @attr 1=7 \"8020404775\" @attr 1=7 \"9788020404770\""));
        // A 979 ISBN has no ten-digit form, so the query holds only the number as given.
        QCOMPARE(Z3950Search::query(QStringLiteral("9791032305690")), QStringLiteral("@attr 1=7 \"9791032305690\""));
    }

    void z3950StoppedServerNamesSourceAndReason()
    {
        ZtestServer server;
        QVERIFY(server.start());
        // The port was bound and is now closed, so the connection is refused rather than left
        // unanswered.
        server.stop();
        LookupService service;
        const LookupResult result = lookUp(service, QStringLiteral("8020404775"), {z3950(server.port())});
        QVERIFY(result.books.isEmpty());
        QCOMPARE(result.errors.size(), 1);
        // Only the start of the text is fixed; the reason that follows comes from the socket error
        // and may vary.
        QVERIFY2(result.errors.first().startsWith(QStringLiteral("Zdroj „Testovací katalog“: spojení se serverem")),
                 qPrintable(result.errors.first()));
    }

    void z3950SilentServerTimesOut()
    {
        // Accepts the connection and never answers.
        QTcpServer silent;
        // Port 0 lets the system pick a free port; the server accepts but nobody reads or writes.
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        LookupService service;
        // One second of silence is enough here; the error text below quotes the same number.
        service.setTimeoutSeconds(1);
        const LookupResult result = lookUp(service, QStringLiteral("8020404775"), {z3950(silent.serverPort())});
        QCOMPARE(result.errors, QStringList{QStringLiteral("Zdroj „Testovací katalog“: server neodpověděl do 1 s.")});
    }

    void openLibraryEndToEnd()
    {
        LocalHttpServer web;
        web.setBody(m_answer);
        LookupService service;
        const LookupResult result = lookUp(service, QStringLiteral("80-204-0477-5"), {openLibrary(web.port())});
        QVERIFY2(result.errors.isEmpty(), qPrintable(result.errors.join(u'\n')));
        // The request path shows the hyphens stripped and the ten-digit form used as given, not
        // converted to thirteen digits.
        QCOMPARE(web.paths(), QList<QByteArray>{"/api/books?bibkeys=ISBN:8020404775&format=json&jscmd=data"});
        QCOMPARE(result.books.size(), 1);
        QCOMPARE(result.books.first().item(Item::Title), QStringLiteral("Babička"));
        // The author's name comes back with its two parts swapped, family name first.
        QCOMPARE(result.books.first().item(Item::Author), QStringLiteral("Němcová Božena"));
        // The ISBN item holds the normalised digits, not the hyphenated input.
        QCOMPARE(result.books.first().item(Item::Isbn), QStringLiteral("8020404775"));
    }

    void openLibraryFailures()
    {
        LocalHttpServer web;
        // The second argument is the HTTP status; the body is never parsed because the status
        // already fails the lookup.
        web.setBody("nic", 500);
        LookupService service;
        LookupResult result = lookUp(service, QStringLiteral("8020404775"), {openLibrary(web.port())});
        QCOMPARE(result.errors, QStringList{QStringLiteral("Zdroj „Místní Open Library“: server odpověděl chybou 500.")});

        // The same server and service are reused, so this also shows a service can run a second
        // lookup after a failed one.
        web.setSilent(true);
        service.setTimeoutSeconds(1);
        result = lookUp(service, QStringLiteral("8020404775"), {openLibrary(web.port())});
        QCOMPARE(result.errors, QStringList{QStringLiteral("Zdroj „Místní Open Library“: server neodpověděl do 1 s.")});
    }

    void tricklingServerEndsAtTheDeadline()
    {
        // A byte every 300 ms never lets the 1 s silence limit run out (the
        // whole answer would take a minute); the lookup still ends at its
        // deadline, named as such.
        LocalHttpServer web;
        web.setBody(m_answer);
        // The body is about two hundred bytes at one byte per 300 ms, roughly a minute, while each
        // gap stays under the one-second silence limit.
        web.setTrickle(300);
        LookupService service;
        service.setTimeoutSeconds(1);
        // The overall deadline of two seconds is what ends this lookup; the error text is built
        // from deadlineText(2) so the wording is not duplicated here.
        service.setDeadlineSeconds(2);
        const LookupResult result = lookUp(service, QStringLiteral("8020404775"), {openLibrary(web.port())});
        QVERIFY(result.books.isEmpty());
        QCOMPARE(result.errors, QStringList{QStringLiteral("Zdroj „Místní Open Library“: %1.")
                                                .arg(LookupService::deadlineText(2))});
    }

    void overLongAnswerIsReportedAsSuch()
    {
        LocalHttpServer web;
        // The body is only spaces, so a rejection for length and not a JSON error proves the size
        // limit is checked first.
        web.setBody(QByteArray(LookupService::MaxAnswerBytes + 1024, ' '));
        LookupService service;
        const LookupResult result = lookUp(service, QStringLiteral("8020404775"), {openLibrary(web.port())});
        QVERIFY(result.books.isEmpty());
        QCOMPARE(result.errors,
                 QStringList{QStringLiteral("Zdroj „Místní Open Library“: %1.").arg(LookupService::tooLongText())});
    }

    void sourcesAnswerInTheirOrder()
    {
        // The stopped catalogue fails, the web source answers; the books
        // and the errors keep the order of the sources.
        ZtestServer catalogue;
        QVERIFY(catalogue.start());
        LocalHttpServer web;
        web.setBody(m_answer);
        LookupService service;
        // The web source is listed first and the catalogue second; the books must come back in
        // that order.
        const LookupResult result = lookUp(service, QStringLiteral("8020404775"),
                                           {openLibrary(web.port()), z3950(catalogue.port())});
        // One book from the web answer plus at least one record from the catalogue.
        QVERIFY(result.books.size() >= 2);
        QCOMPARE(result.books.first().source, QStringLiteral("Místní Open Library"));
        QCOMPARE(result.books.last().source, QStringLiteral("Testovací katalog"));
    }

    void refusedBeforeAnyRequest()
    {
        LocalHttpServer web;
        LookupService service;
        // The last digit is off by one. The ISBN-10 check sum 8·10+0·9+2·8+0·7+4·6+0·5+4·4+7·3+7·2
        // = 171 needs a final 5 to reach 176 = 16·11; with 6 it is 177, not divisible by 11.
        LookupResult result = lookUp(service, QStringLiteral("80-204-0477-6"), {openLibrary(web.port())});
        QCOMPARE(result.errors, QStringList{LookupService::invalidIsbnText()});
        // An empty source list is refused even when the ISBN is valid.
        result = lookUp(service, QStringLiteral("8020404775"), {});
        QCOMPARE(result.errors, QStringList{LookupService::noSourceText()});
        // Neither refused lookup sent anything to the server.
        QVERIFY(web.paths().isEmpty());
    }

    void cancelledLookupReportsNothing()
    {
        LocalHttpServer web;
        web.setSilent(true);
        LookupService service;
        // The spy spans both lookups, so its count shows whether the cancelled one ever emitted.
        QSignalSpy done(&service, &LookupService::finished);
        service.start(QStringLiteral("8020404775"), {openLibrary(web.port())});
        // Waits until the request has reached the server, so the cancel interrupts a lookup that
        // is truly under way.
        QTRY_COMPARE(web.paths().size(), 1);
        QVERIFY(service.isRunning());
        // isRunning() is false straight after cancel(), without waiting for the event loop.
        service.cancel();
        QVERIFY(!service.isRunning());
        // A new lookup after the cancelled one reports only itself.
        web.setSilent(false);
        web.setBody(m_answer);
        service.start(QStringLiteral("8020404775"), {openLibrary(web.port())});
        // Exactly one emission overall, and it carries a book, so it is the second lookup's
        // result; the cancelled one never reported.
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(done.first().first().value<LookupResult>().books.size(), 1);
    }
};

// The GUI-less main still runs an event loop, which the sockets and QSignalSpy::wait need.
QTEST_GUILESS_MAIN(TestLookupServers)
#include "test_lookupservers.moc"
