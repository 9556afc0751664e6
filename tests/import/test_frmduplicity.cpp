/*
 * Drives the duplicate-search window inside a running main window. Each test writes a six-book
 * base, starts the program through MainWindowRun, opens frmDuplicity from its menu action and
 * works it with real mouse and key events. Results are checked both in the window's tree and in
 * the books read back from the saved file. Undo is checked by saving again after Ctrl+Z. init and
 * cleanup give every test a fresh program, so no state carries over between tests.
 */
#include "MainWindowRun.h"

#include "app/ProgramWindows.h"
#include "core/import/DuplicateRule.h"
#include "core/items/ItemConversion.h"
#include "core/items/ItemNames.h"
#include "core/storage/BookTexts.h"
#include "ui/books/frmDuplicity.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

BookRecord book(const QString &title, const QString &author, const QString &publisher, const QString &isbn,
                const QString &copies)
{
    BookRecord record;
    ItemConversion::store(record, Item::Title, title);
    ItemConversion::store(record, Item::Author, author);
    ItemConversion::store(record, Item::Publisher, publisher);
    ItemConversion::store(record, Item::Isbn, isbn);
    BookTexts::store(record, Item::Copies, copies);
    // Every book gets the same part value, so the part never separates two books that otherwise
    // match.
    SetFixed(record.part, u"0101");
    return record;
}

// Two groups: "Babička" three times (one spelled otherwise), "Krakatit" by
// its ISBN-10 and ISBN-13; "Máj" stands alone.
QList<BookRecord> base()
{
    // Index order matters here: savedBooks().at(5) later refers to the last book of this list, and
    // the expected publisher order of the Babička group follows these positions.
    return {
        book(u"Babička"_s, u"Němcová Božena"_s, u"Odeon"_s, {}, u"2 ks"_s),
        book(u"Krakatit"_s, u"Čapek Karel"_s, u"Aventinum"_s, u"0451526538"_s, {}),
        book(u"Máj"_s, u"Mácha Karel Hynek"_s, u"Odeon"_s, {}, {}),
        book(u"BABIČKA"_s, u"Němcová, Božena"_s, u"Albatros"_s, {}, {}),
        book(u"Krakatit"_s, u"Čapek Karel"_s, u"Odeon"_s, u"9780451526533"_s, u"1"_s),
        book(u"Babička."_s, u"Němcová Božena"_s, u"SNDK"_s, {}, u"1 ks"_s),
    };
}

QString publisherOf(const BookRecord &record)
{
    return BookTexts::text(record, Item::Publisher);
}

} // namespace

// The duplicate search as a person uses it: opened from "Nástroje", a book
// of a group clicked, a button pressed, the base saved with Ctrl+S and read
// back from its file; Ctrl+Z takes the whole choice back.
class TestFrmDuplicity final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void listsTheGroupsSideBySide();
    void resolvesAGroupInOneStep_data();
    void resolvesAGroupInOneStep();

private:
    frmDuplicity *openFromMenu();
    // A click on the row of the group's book from the given publisher.
    void clickBook(frmDuplicity *window, int group, const QString &publisher);
    QStringList savedPublishersOf(const QString &title);

    std::unique_ptr<MainWindowRun> m_run;
};

void TestFrmDuplicity::init()
{
    m_run = std::make_unique<MainWindowRun>();
    m_run->writeBase(base());
    m_run->start();
}

void TestFrmDuplicity::cleanup()
{
    // close receives false only when the base has unsaved changes, and no answer otherwise.
    if (m_run->running())
        m_run->close(m_run->state().BaseModified ? std::optional<bool>(false) : std::nullopt);
    m_run.reset();
}

frmDuplicity *TestFrmDuplicity::openFromMenu()
{
    auto *entry = m_run->main()->findChild<QAction *>(u"mnuDuplicity"_s);
    // A missing, disabled or renamed entry yields null, which the tests turn into a failure
    // through QVERIFY(window).
    if (!entry || !entry->isEnabled() || entry->text() != u"Najít &duplicity…"_s)
        return nullptr;
    entry->trigger();
    frmDuplicity *window = m_run->windows().program().duplicates();
    // The window is waited on until it is exposed, so the clicks that follow land on a shown
    // widget.
    if (window && !QTest::qWaitForWindowExposed(window))
        return nullptr;
    return window;
}

void TestFrmDuplicity::clickBook(frmDuplicity *window, int group, const QString &publisher)
{
    QTreeWidget *tree = window->tree();
    QTreeWidgetItem *groupRow = tree->topLevelItem(group);
    QVERIFY(groupRow);
    // The publisher column is found by its header text, so a reordered column fails here instead
    // of clicking the wrong book.
    const int column = tree->headerItem()->text(2) == itemName(Item::Publisher) ? 2 : -1;
    QVERIFY(column == 2);
    for (int i = 0; i < groupRow->childCount(); ++i) {
        QTreeWidgetItem *row = groupRow->child(i);
        if (row->text(column) == publisher) {
            tree->scrollToItem(row);
            // After scrolling, the click goes to the viewport at the row's visual centre, as a
            // real click would, and the current-item check proves the click hit that row.
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(row).center());
            QCOMPARE(tree->currentItem(), row);
            return;
        }
    }
    QFAIL("no such book in the group");
}

QStringList TestFrmDuplicity::savedPublishersOf(const QString &title)
{
    QStringList publishers;
    for (const BookRecord &record : m_run->savedBooks()) {
        // Titles are compared folded, so "BABIČKA" and "Babička." count as "Babička" too.
        if (DuplicateRule::folded(BookTexts::text(record, Item::Title)) == DuplicateRule::folded(title))
            publishers.append(publisherOf(record));
    }
    return publishers;
}

void TestFrmDuplicity::listsTheGroupsSideBySide()
{
    frmDuplicity *window = openFromMenu();
    QVERIFY(window);
    QTreeWidget *tree = window->tree();
    // Six books give two groups; Máj has no partner and is not listed.
    QCOMPARE(tree->topLevelItemCount(), 2);
    QCOMPARE(tree->topLevelItem(0)->text(0), u"Babička (3 knihy)"_s);
    QCOMPARE(tree->topLevelItem(1)->text(0), u"Krakatit (2 knihy)"_s);
    QTreeWidgetItem *first = tree->topLevelItem(0)->child(0);
    QCOMPARE(tree->headerItem()->text(4), u"ISBN"_s);
    QCOMPARE(first->text(1), u"Němcová Božena"_s);
    // The second child of Krakatit is the ISBN-13 edition, shown as written in column 4.
    QCOMPARE(tree->topLevelItem(1)->child(1)->text(4), u"9780451526533"_s);
    // Five books are in groups: three of Babička and two of Krakatit.
    QCOMPARE(window->findChild<QLabel *>(u"lblSouhrn"_s)->text(),
             u"Stejné knihy: 2 skupiny, celkem 5 knih. Vyberte knihu, která zůstane."_s);
    // Nothing is done before a book is chosen.
    QVERIFY(!window->findChild<QPushButton *>(u"cmdPonechat"_s)->isEnabled());
    QVERIFY(!window->findChild<QPushButton *>(u"cmdVytisky"_s)->isEnabled());

    // Typing Krakatit's ISBN into "Máj" in the book window makes it one of them.
    m_run->clickRow(m_run->rowOfTitle(u"Máj"_s));
    auto *isbn = m_run->book()->findChild<QLineEdit *>(u"txtIsbn"_s);
    QVERIFY(isbn);
    isbn->setFocus();
    isbn->selectAll();
    // The typed ISBN replaces the selected text, and the duplicate window must update while it
    // stays open. QTRY waits for Máj to join the Krakatit group by ISBN although its title
    // differs, so there are still two groups and the second now has three books.
    QTest::keyClicks(isbn, u"0-451-52653-8"_s);
    QTRY_COMPARE(tree->topLevelItemCount(), 2);
    QTRY_COMPARE(tree->topLevelItem(1)->text(0), u"Krakatit (3 knihy)"_s);
}

void TestFrmDuplicity::resolvesAGroupInOneStep_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("keptCopies");
    QTest::newRow("ponechat tuto") << u"cmdPonechat"_s << QString();
    // 2 ks + the book without a count (one) + the one chosen (1 ks).
    QTest::newRow("jsou to výtisky") << u"cmdVytisky"_s << u"4 ks"_s;
}

void TestFrmDuplicity::resolvesAGroupInOneStep()
{
    QFETCH(QString, button);
    QFETCH(QString, keptCopies);
    frmDuplicity *window = openFromMenu();
    QVERIFY(window);
    // Group 0 is Babička, and SNDK is the last of its three books.
    clickBook(window, 0, u"SNDK"_s);
    auto *press = window->findChild<QPushButton *>(button);
    QVERIFY(press->isEnabled());
    QTest::mouseClick(press, Qt::LeftButton);

    // The group is gone from the window and from the book list.
    QCOMPARE(window->tree()->topLevelItemCount(), 1);
    QCOMPARE(window->tree()->topLevelItem(0)->text(0), u"Krakatit (2 knihy)"_s);
    // The Albatros "BABIČKA" is deleted, while the chosen SNDK book stays.
    QVERIFY(m_run->rowOfTitle(u"BABIČKA"_s) < 0);
    QVERIFY(m_run->rowOfTitle(u"Babička."_s) >= 0);

    m_run->main()->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_run->main()));
    m_run->main()->activateWindow();
    // Window activation happens asynchronously, so QTRY waits before Ctrl+S is sent to the main
    // window.
    QTRY_COMPARE(QApplication::activeWindow(), m_run->main());
    QTest::keyClick(m_run->main(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!m_run->state().BaseModified);
    // Six books minus the two deleted Babička books leave four in the saved file.
    QCOMPARE(m_run->savedBooks().size(), 4);
    QCOMPARE(savedPublishersOf(u"Babička"_s), QStringList{u"SNDK"_s});
    for (const BookRecord &record : m_run->savedBooks()) {
        if (publisherOf(record) == u"SNDK"_s)
            QCOMPARE(BookTexts::text(record, Item::Copies), keptCopies.isEmpty() ? u"1 ks"_s : keptCopies);
    }

    // One Ctrl+Z brings both books and the old count back.
    auto *undo = m_run->main()->findChild<QAction *>(u"mnuZpet"_s);
    QVERIFY(undo->text().startsWith(u"&Zpět: "_s));
    window->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), window);
    // Ctrl+Z sent to the duplicate window's tree must reach the same undo as the main window's
    // action, and one step restores both deleted books.
    QTest::keyClick(window->tree(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(m_run->state().BaseModified);
    QCOMPARE(window->tree()->topLevelItemCount(), 2);
    QCOMPARE(window->tree()->topLevelItem(0)->childCount(), 3);
    QVERIFY(m_run->rowOfTitle(u"BABIČKA"_s) >= 0);
    m_run->main()->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), m_run->main());
    QTest::keyClick(m_run->main(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(savedPublishersOf(u"Babička"_s), (QStringList{u"Odeon"_s, u"Albatros"_s, u"SNDK"_s}));
    // Index 5 is the SNDK book, back to "1 ks" whichever button was pressed.
    QCOMPARE(BookTexts::text(m_run->savedBooks().at(5), Item::Copies), u"1 ks"_s);
}

QTEST_MAIN(TestFrmDuplicity)
#include "test_frmduplicity.moc"
