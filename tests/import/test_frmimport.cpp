/*
 * Runs the import wizard inside a real main window whose base holds one book, Babička, so that a
 * row of the imported file can collide with it. The helpers open the wizard from its menu action,
 * press buttons by object name and read preview cells by column header. One test walks a CSV
 * through file choice, recognition, column mapping, the duplicates page and the summary page, then
 * saves, undoes and saves again. The other test feeds a binary file and expects the wizard to stay
 * on its first page.
 */
#include "MainWindowRun.h"

#include "core/items/ItemNames.h"
#include "core/items/ItemText.h"
#include "core/storage/FixedText.h"
#include "ui/import/frmImport.h"
#include "ui/shell/EditHistory.h"

#include <QUndoStack>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

// The import wizard through the real main window, as a person uses it:
// the menu, the file chosen in the file dialog, a column given its item in
// its drop-down, the import, Ctrl+S, and Ctrl+Z taking the whole import back.
class TestFrmImport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_run = std::make_unique<MainWindowRun>();
        BookRecord babicka;
        // Only title and author are set, which is enough for the CSV's "Babicka" row to be found
        // as its duplicate.
        SetFixed(babicka.title, u"Babička");
        SetFixed(babicka.author, u"Němcová Božena");
        m_run->writeBase({babicka});
        m_run->start();
        m_run->main()->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_run->main()));
    }
    void cleanup()
    {
        if (m_run->running())
            m_run->close(m_run->state().BaseModified ? std::optional<bool>(false) : std::nullopt);
        m_run.reset();
    }

    void importsAsOneUndoStep();
    void unreadableFileKeepsTheWizardOnItsFirstPage();

private:
    frmImport *openFromMenu()
    {
        auto *entry = m_run->main()->findChild<QAction *>(u"mnuImportovat"_s);
        if (!entry || !entry->isEnabled())
            return nullptr;
        entry->trigger();
        // The wizard is looked up among the visible top-level widgets, and a hidden frmImport is
        // skipped.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *wizard = qobject_cast<frmImport *>(widget); wizard && wizard->isVisible())
                return QTest::qWaitForWindowExposed(wizard) ? wizard : nullptr;
        }
        return nullptr;
    }
    // The keys go to the main window as a person's do once it is in front
    // (the save's progress window takes the activation while it is shown).
    void activateMain()
    {
        m_run->main()->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), m_run->main());
    }
    static void click(frmImport *wizard, const QString &button)
    {
        auto *target = wizard->findChild<QPushButton *>(button);
        // A missing or disabled button fails the test with the button's name as the message.
        QVERIFY2(target && target->isEnabled(), qPrintable(button));
        QTest::mouseClick(target, Qt::LeftButton);
    }
    // The preview's cell of a book under the item's column.
    static QString previewCell(frmImport *wizard, int row, int item)
    {
        auto *preview = wizard->findChild<QTableWidget *>(u"tblNahled"_s);
        for (int column = 0; column < preview->columnCount(); ++column) {
            if (preview->horizontalHeaderItem(column)->text() == itemName(item))
                return preview->item(row, column) ? preview->item(row, column)->text() : QString();
        }
        // This marker is distinct from an empty cell, so a missing column is not mistaken for a
        // blank value.
        return u"(no column)"_s;
    }

    std::unique_ptr<MainWindowRun> m_run;
};

void TestFrmImport::importsAsOneUndoStep()
{
    const QString file = m_run->outside(u"knihy.csv"_s);
    TestSupport::writeAll(file, "Title,Author,ISBN,My Rating,Police\n"
                                "Pride and Prejudice,Jane Austen,\"=\"\"0141439513\"\"\",4,A-1\n"
                                "Babicka,\"Němcová, Božena\",,,A-2\n"
                                "Krakatit,Karel Čapek,,5,B-7\n");
    frmImport *wizard = openFromMenu();
    QVERIFY(wizard);

    // The file dialog's answer is queued before the button that opens the dialog is pressed.
    m_run->dialogs().answerFile(file);
    click(wizard, u"cmdVybrat"_s);
    QCOMPARE(wizard->findChild<QLineEdit *>(u"txtSoubor"_s)->text(), file);
    click(wizard, u"cmdDalsi"_s);
    QCOMPARE(wizard->currentPage(), int(frmImport::RecognisedPage));
    QVERIFY(wizard->findChild<QLabel *>(u"lblRozpoznano"_s)->text().contains(u"knih 3"_s));
    // Recognition already puts the author surname first and maps My Rating 4 to 7, and the Police
    // column is not yet mapped to any item.
    QCOMPARE(previewCell(wizard, 0, Item::Author), u"Austen Jane"_s);
    QCOMPARE(previewCell(wizard, 0, Item::Rating), u"7"_s);
    QCOMPARE(previewCell(wizard, 0, Item::ShelfMark), u"(no column)"_s);

    // The unknown column "Police" becomes the shelf mark through its drop-down.
    auto *police = wizard->findChild<QComboBox *>(u"cmbSloupec4"_s);
    QVERIFY(police);
    // -1 is the choice for an unmapped column.
    QCOMPARE(police->currentData().toInt(), -1);
    police->setFocus();
    // Keyboard search in the combo box selects the first entry that starts with the typed letters,
    // which the test expects to be the shelf mark.
    QTest::keyClicks(police, u"Sig"_s);
    QCOMPARE(police->currentText(), itemName(Item::ShelfMark));
    // Preview row 2 is Krakatit, whose Police cell is B-7.
    QCOMPARE(previewCell(wizard, 2, Item::ShelfMark), u"B-7"_s);

    click(wizard, u"cmdDalsi"_s);
    QCOMPARE(wizard->currentPage(), int(frmImport::DuplicatesPage));
    click(wizard, u"cmdDalsi"_s);
    QCOMPARE(wizard->currentPage(), int(frmImport::SummaryPage));
    const QString summary = wizard->findChild<QPlainTextEdit *>(u"txtSouhrn"_s)->toPlainText();
    // Of three rows one is skipped, so two are added.
    QVERIFY2(summary.contains(u"Přidáno knih: 2"_s), qPrintable(summary));
    QVERIFY(summary.contains(u"Přeskočeno jako duplicity: 1"_s));
    QVERIFY(summary.contains(u"řádek 3: Babicka"_s));
    click(wizard, u"cmdDalsi"_s);
    QTRY_VERIFY(!wizard->isVisible() || QPointer<frmImport>(wizard).isNull());

    // The book list shows the new books at once.
    QTRY_VERIFY(m_run->rowOfTitle(u"Krakatit"_s) >= 0);

    activateMain();
    QTest::keyClick(m_run->main(), Qt::Key_S, Qt::ControlModifier);
    QList<BookRecord> saved = m_run->savedBooks();
    QCOMPARE(saved.size(), 3);
    // Index 0 is the base's own Babička, and the imported books follow in file order.
    QCOMPARE(CleanFixed(saved.at(1).title), u"Pride and Prejudice"_s);
    QCOMPARE(CleanFixed(saved.at(1).author), u"Austen Jane"_s);
    QCOMPARE(CleanFixed(saved.at(1).isbn), u"0141439513"_s);
    QCOMPARE(saved.at(1).rating, qint16(7));
    QCOMPARE(CleanFixed(saved.at(2).author), u"Čapek Karel"_s);
    QCOMPARE(CleanFixed(saved.at(2).shelfMark), u"B-7"_s);

    // One Ctrl+Z takes the whole import back.
    activateMain();
    QTest::keyClick(m_run->main(), Qt::Key_Z, Qt::ControlModifier);
    // A single Ctrl+Z returns the undo stack to index 0, so the whole import was one command.
    QCOMPARE(m_run->shell().history().stack().index(), 0);
    activateMain();
    QTest::keyClick(m_run->main(), Qt::Key_S, Qt::ControlModifier);
    saved = m_run->savedBooks();
    QCOMPARE(saved.size(), 1);
    QCOMPARE(CleanFixed(saved.at(0).title), u"Babička"_s);
}

void TestFrmImport::unreadableFileKeepsTheWizardOnItsFirstPage()
{
    const QString file = m_run->outside(u"obrazek.csv"_s);
    // The explicit length of 16 keeps the bytes that follow the embedded NUL characters.
    TestSupport::writeAll(file, QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
    frmImport *wizard = openFromMenu();
    QVERIFY(wizard);
    auto *name = wizard->findChild<QLineEdit *>(u"txtSoubor"_s);
    name->setFocus();
    QTest::keyClicks(name, file);
    // The answer to the error message box is queued before Next makes the box appear.
    m_run->dialogs().answerMessage(DialogService::Answer::Ok);
    click(wizard, u"cmdDalsi"_s);
    QVERIFY(m_run->dialogs().last().text.contains(u"binární"_s));
    QCOMPARE(wizard->currentPage(), int(frmImport::FilePage));
    click(wizard, u"cmdStorno"_s);
    QTRY_VERIFY(QPointer<frmImport>(wizard).isNull() || !wizard->isVisible());
    // Cancelling after the failure leaves the base with only its original book.
    QCOMPARE(m_run->state().base.books.count(), 1);
}

QTEST_MAIN(TestFrmImport)
#include "test_frmimport.moc"
