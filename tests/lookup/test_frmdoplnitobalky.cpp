/*
 * Drives the main window through MainWindowRun, with a LocalHttpServer serving the covers; the
 * test points cover downloads at that server through the SVAZKOVNA_COVERS_URL environment variable
 * before the run starts. The first test fills covers for the whole list from the book list's
 * context menu. The second takes one cover from the ISBN results window. Both then save with
 * Ctrl+S, read the saved cover names and files back, and undo in the book window to see the covers
 * removed. Key presses only reach the active window, so before each shortcut the test activates
 * the target window and waits until it is active.
 */
#include "LocalHttpServer.h"
#include "MainWindowRun.h"

#include "core/items/ItemConversion.h"
#include "core/items/ItemNames.h"
#include "core/lookup/LookupSources.h"
#include "core/settings/SettingsStore.h"
#include "ui/books/frmDoplnitObalky.h"
#include "ui/books/frmIsbnVysledky.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QTreeWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// "Doplnit obálky…" as a person uses it: the book list's menu entry, the
// run against a web server on 127.0.0.1, the summary, the base saved with
// Ctrl+S and read back, and Ctrl+Z taking all the covers back at once; the
// ISBN lookup window's "Obálka ze sítě" for the book shown.
class TestFrmDoplnitObalky final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void coversComeInAsOneStep();
    void lookupWindowTakesTheCover();
};

void TestFrmDoplnitObalky::coversComeInAsOneStep()
{
    LocalHttpServer server;
    // A real 5×5 PNG is served, so the file saved later can be compared byte for byte with these
    // bytes.
    QImage image(5, 5, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray cover;
    QBuffer buffer(&cover);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(image.save(&buffer, "PNG"));
    server.setBody(cover);
    // Cover downloads go to the local server's port; the variable is set before run.start().
    qputenv("SVAZKOVNA_COVERS_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(server.port()));

    QList<BookRecord> books;
    // Two books have an ISBN-10 as typed and one has none. The summary below expects 2 of 2, so
    // the book without a number is not counted as a candidate.
    for (const auto &[title, isbn] : {std::pair{u"Babička"_s, u"80-204-0477-5"_s}, std::pair{u"Dune"_s, u"0451526538"_s},
                                      std::pair{u"Bez čísla"_s, QString()}}) {
        BookRecord book;
        ItemConversion::store(book, Item::Title, title);
        ItemConversion::store(book, Item::Isbn, isbn);
        SetFixed(book.part, u"0101");
        books.append(book);
    }
    MainWindowRun run;
    run.writeBase(books);
    run.start();
    run.main()->show();
    QVERIFY(QTest::qWaitForWindowExposed(run.main()));

    // The book list's menu, reached with the right button as a person does.
    run.clickRow(0, Qt::RightButton);
    QMenu *menu = run.list()->popupMenu();
    QTRY_VERIFY(menu->isVisible());
    auto *entry = menu->findChild<QAction *>(u"actDoplnitObalky"_s);
    QVERIFY(entry);
    QCOMPARE(entry->text(), u"Doplnit &obálky…"_s);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    auto *window = run.list()->findChild<frmDoplnitObalky *>();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    // Covers arrive asynchronously and the summary stays empty until the run ends, so the test
    // waits up to 20 seconds for it.
    QTRY_VERIFY_WITH_TIMEOUT(!window->summary()->toPlainText().isEmpty(), 20000);
    QCOMPARE(window->summary()->toPlainText(), u"Doplněno obálek: 2 z 2."_s);
    QTest::mouseClick(window->findChild<QPushButton *>(u"cmdZavrit"_s), Qt::LeftButton);
    QVERIFY(!window->isVisible());

    run.main()->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), run.main());
    QTest::keyClick(run.main(), Qt::Key_S, Qt::ControlModifier);
    // Saved names use the ISBN-13 form of each number, the same conversion as Isbn::twin:
    // 80-204-0477-5 gives 9788020404770 and 0451526538 gives 9780451526533. The extension matches
    // the PNG that was served.
    QCOMPARE(CleanFixed(run.savedBooks().at(0).coverImage), u"isbn-9788020404770.png"_s);
    QCOMPARE(CleanFixed(run.savedBooks().at(1).coverImage), u"isbn-9780451526533.png"_s);
    QCOMPARE(TestSupport::readAll(run.coverFolder() + u"isbn-9780451526533.png"_s), cover);

    // One undo takes both covers back.
    run.book()->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), run.book());
    QTest::keyClick(run.book(), Qt::Key_Z, Qt::ControlModifier);
    run.main()->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), run.main());
    // Saving again is how the test sees the undo: both cover names are empty in the written
    // records.
    QTest::keyClick(run.main(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(CleanFixed(run.savedBooks().at(0).coverImage), QString());
    QCOMPARE(CleanFixed(run.savedBooks().at(1).coverImage), QString());
    run.close({});
}

void TestFrmDoplnitObalky::lookupWindowTakesTheCover()
{
    LocalHttpServer lookup;
    // The lookup server answers the Open Library data request for the book's ISBN-10 with one
    // title and one author.
    lookup.setBody(R"({"ISBN:8020404775": {"title": "Babička", "authors": [{"name": "Božena Němcová"}]}})");
    LocalHttpServer covers;
    // This time the image is a 6×4 JPEG, so the saved file's extension can be told apart from the
    // first test's PNG.
    const QByteArray cover = [] {
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(Qt::yellow);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        return bytes;
    }();
    covers.setBody(cover);
    qputenv("SVAZKOVNA_COVERS_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(covers.port()));

    BookRecord book;
    ItemConversion::store(book, Item::Title, u"Babička"_s);
    ItemConversion::store(book, Item::Isbn, u"80-204-0477-5"_s);
    SetFixed(book.part, u"0101");
    MainWindowRun run;
    run.writeBase({book});
    run.start();
    // One enabled Open Library source at the local lookup server is saved as the whole list, so
    // the ISBN button asks only that server.
    LookupSources::save(run.shell().settings(), {{u"Místní"_s, LookupSource::Kind::OpenLibrary, u"127.0.0.1"_s,
                                                  int(lookup.port()), QString(), true}});
    run.main()->show();
    QVERIFY(QTest::qWaitForWindowExposed(run.main()));
    run.clickRow(0);

    QTest::mouseClick(run.book()->findChild<QPushButton *>(u"cmdVyhledatIsbn"_s), Qt::LeftButton);
    auto *results = run.book()->findChild<frmIsbnVysledky *>();
    QVERIFY(results);
    // Results fill in asynchronously. One answer gives one top-level row, and the cover button is
    // shown for it.
    QTRY_COMPARE(results->list()->topLevelItemCount(), 1);
    QVERIFY(results->coverButton()->isVisible());
    QTest::mouseClick(results->coverButton(), Qt::LeftButton);
    auto *state = results->findChild<QLabel *>(u"lblObalka"_s);
    QTRY_COMPARE_WITH_TIMEOUT(state->text(), u"Obálka převzata."_s, 20000);
    // The cover request uses the book's ISBN-10 without hyphens, and this one path must be the
    // only request the cover server received.
    QCOMPARE(covers.paths(), QList<QByteArray>{"/b/isbn/8020404775-L.jpg?default=false"});

    run.main()->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), run.main());
    QTest::keyClick(run.main(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(CleanFixed(run.savedBooks().at(0).coverImage), u"isbn-9788020404770.jpg"_s);
    QCOMPARE(TestSupport::readAll(run.coverFolder() + u"isbn-9788020404770.jpg"_s), cover);

    run.book()->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), run.book());
    QTest::keyClick(run.book(), Qt::Key_Z, Qt::ControlModifier);
    // Here the undo is checked in the in-memory base, without saving.
    QCOMPARE(CleanFixed(run.state().base.books[0].coverImage), QString());
    run.close(false);
}

QTEST_MAIN(TestFrmDoplnitObalky)
#include "test_frmdoplnitobalky.moc"
