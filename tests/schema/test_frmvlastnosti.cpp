/*
 * Exercises the base properties dialog against a full shell built by ShellFixture. Each test
 * starts from init, which writes a one-book base with a hand-made items file, opens it as the open
 * command does, seeds the remembered collection entries and shows a fresh dialog. The tests press
 * controls found by object name. They then check the items file on disk, the header in memory and
 * on disk, the book window's panels and combo box, and whether the book list window was moved.
 * Messages are answered from answers queued in the fixture's dialog service. cleanup requires
 * every queued answer to have been used, and it destroys the dialog before the fixture that owns
 * the shell it was built on.
 */
#include "ShellFixture.h"

#include "TestSupport.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/FixedText.h"
#include "core/storage/RememberedLists.h"
#include "ui/books/frmKniha.h"
#include "ui/books/frmSeznam.h"
#include "ui/schema/ItemPicker.h"
#include "ui/schema/frmVlastnosti.h"
#include "ui/shell/BaseOpener.h"
#include "ui/shell/ToolWindows.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using Items = QVector<qint32>;

namespace {

// Copies the indices 0 up to, but not including, upperBound() of the base's VisibleItems into a
// plain vector, so that QCOMPARE can print both sides when they differ.
Items visibleItems(const BaseState &base)
{
    Items items;
    for (int p = 0; p < base.VisibleItems.upperBound(); ++p)
        items.append(base.VisibleItems[p]);
    return items;
}

constexpr int Edice = 7; // the collection box among the remembered ones

} // namespace

class TestFrmVlastnosti : public QObject {
    Q_OBJECT

private:
    // Recreated for every test by init, and dropped after the dialog in cleanup.
    std::unique_ptr<ShellFixture> f;
    // Built from *f->shell, so cleanup releases it before the fixture that owns that shell.
    std::unique_ptr<frmVlastnosti> dialog;

    QString folder() const { return f->state.base.folder; }
    template <typename T>
    T *child(const char *name) const
    {
        // qFatal stops the whole run with the control's name instead of letting the test
        // dereference null when a control is renamed.
        T *found = dialog->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    void click(const char *name) { child<QPushButton>(name)->click(); }

    // Opens a base the way the open command does.
    void openBase(const QString &path)
    {
        // OpenBase reads the folder from the shared state, so the path has to be stored there
        // first.
        f->state.base.folder = path;
        // A failed QCOMPARE here returns only from this helper, and the calling test goes on.
        QCOMPARE(f->shell->opener().OpenBase(), BaseOpener::Outcome::Opened);
    }
    // The book list is shown somewhere "arrange" would not put it.
    void placeBookListAside()
    {
        frmSeznam *list = f->shell->windows().seznam();
        list->show();
        // Any rearrangement that changes the left edge away from 3000 twips counts as arranged for
        // bookListArranged; one that kept the left edge at 3000 would not be seen.
        list->moveTwips(3000, 3000);
    }
    bool bookListArranged() const { return f->shell->windows().seznam()->leftTwips() != 3000; }
    QStringList edice() const
    {
        // Reads the combo box the book window shows rather than the remembered list in the state,
        // so it checks that the window was refilled.
        auto *box = f->shell->windows().kniha()->findChild<QComboBox *>(QStringLiteral("txtEdice"));
        QStringList entries;
        for (int i = 0; i < box->count(); ++i)
            entries.append(box->itemText(i));
        return entries;
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<ShellFixture>();
        // TestBases::write produces the header and the other files of a base holding one book.
        TestBases::write(f->path(QStringLiteral("baze")), {{QStringLiteral("Babička"), QStringLiteral("Němcová")}});
        // Written by hand, without the spaces the program writes.
        TestSupport::writeAll(f->path(QStringLiteral("baze/items.svd")), "0\r\n1\r\n5\r\n");
        openBase(f->path(QStringLiteral("baze")));
        // The collection list is set before ShowDropLists, so the book window's combo box starts
        // with Kapka and Klub.
        f->state.dropLists.list(Edice) = QStringList{QStringLiteral("Kapka"), QStringLiteral("Klub")};
        f->shell->windows().kniha()->ShowDropLists();
        dialog = std::make_unique<frmVlastnosti>(*f->shell);
        dialog->show();
    }
    void cleanup()
    {
        dialog.reset();
        // Every answer a test queued must have been taken by a message, so a test that expected a
        // message that never came fails here.
        QCOMPARE(f->dialogs.pendingAnswers(), 0);
        f.reset();
    }

    void opensWithTheBasesValues()
    {
        // The chosen items come from the hand-written items file (0, 1 and 5).
        QCOMPARE(dialog->picker()->chosen(), (Items{0, 1, 5}));
        QCOMPARE(child<QLineEdit>("txtJmenoBaze")->text(), QStringLiteral("Moje knihy"));
        QCOMPARE(child<QLineEdit>("txtVlastnikBaze")->text(), QStringLiteral("Jan Novák"));
        // The name edit is limited to 30 characters.
        QCOMPARE(child<QLineEdit>("txtJmenoBaze")->maxLength(), 30);
        // Nothing has been pressed in the picker yet, so the items count as unchanged.
        QVERIFY(!dialog->itemsChanged());
    }

    // Without a picker command the items stay as they are, even with a new name;
    // the name and owner reach the header file as well.
    void okWithoutPickerKeepsTheItems()
    {
        // The list is moved aside first, so the check below can tell that OK left the windows
        // where they were.
        placeBookListAside();
        child<QLineEdit>("txtJmenoBaze")->setText(QStringLiteral("Nové jméno"));
        click("cmdOk");
        QVERIFY(!dialog->isVisible());
        // The bytes still have no spaces, so the items file was not rewritten.
        QCOMPARE(TestSupport::readAll(folder() + BaseFiles::ItemsFile), QByteArray("0\r\n1\r\n5\r\n"));
        QVERIFY(!bookListArranged());
        QCOMPARE(edice(), (QStringList{QStringLiteral("Kapka"), QStringLiteral("Klub")}));
        QCOMPARE(CleanFixed(f->state.base.header.name), QStringLiteral("Nové jméno"));
        // A new name alone does not mark the base as modified.
        QVERIFY(!f->state.BaseModified);
        BaseHeader onDisk;
        // The header read back from disk must equal the one held in memory.
        QVERIFY(readHeaderFile(folder() + BaseFiles::HeaderFile, &onDisk));
        QCOMPARE(onDisk, f->state.base.header);
    }

    // Any picker command, even one that changes nothing, applies the items again.
    void pickerCommandAppliesTheItems_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<int>("available");
        QTest::addColumn<Items>("expected");
        // Row 1 of the available list is item 1, which is already chosen, so the command runs but
        // the list stays the same.
        QTest::newRow("> on a chosen item") << QByteArray("cmdDoVybranych") << 1 << Items{0, 1, 5};
        // A negative "available" selects the first chosen item instead. Moving the first item up
        // leaves the order as it was.
        QTest::newRow("up on the first")    << QByteArray("cmdNahoru") << -1 << Items{0, 1, 5};
        // Item 12 is added at the end of the list, and its panel in the book window must then be
        // shown.
        QTest::newRow("> adds the note")    << QByteArray("cmdDoVybranych") << 12 << Items{0, 1, 5, 12};
    }

    void pickerCommandAppliesTheItems()
    {
        QFETCH(QByteArray, button);
        QFETCH(int, available);
        QFETCH(Items, expected);
        placeBookListAside();
        // Typed since the base was opened: survives the rebuild of the book window.
        f->state.dropLists.remember(Edice, QStringLiteral("Nová"));
        if (available >= 0)
            dialog->picker()->availableList()->setCurrentRow(available);
        else
            dialog->picker()->chosenList()->setCurrentItem(dialog->picker()->chosenList()->topLevelItem(0));
        click(button.constData());
        // itemsChanged turns true after any picker command, even when the list came out the same.
        QVERIFY(dialog->itemsChanged());
        click("cmdOk");

        QByteArray file;
        // Builds the file the program writes: each item becomes a space, the number, a space and
        // CRLF, so item 12 gives " 12 \r\n". This differs from the hand-written "0\r\n1\r\n5\r\n",
        // so a rewrite always shows.
        for (qint32 item : expected)
            file += ' ' + QByteArray::number(item) + " \r\n";
        QCOMPARE(TestSupport::readAll(folder() + BaseFiles::ItemsFile), file);
        QCOMPARE(visibleItems(f->state.base), expected);
        // Panel 12 is shown exactly when item 12 is among the chosen items.
        QCOMPARE(f->shell->windows().kniha()->panel(12)->isHidden(), !expected.contains(12));
        // Applying the items rearranges the windows, which moves the book list from the place it
        // was put.
        QVERIFY(bookListArranged());
        const QStringList kept{QStringLiteral("Kapka"), QStringLiteral("Klub"), QStringLiteral("Nová")};
        // The entry remembered after opening must survive, both in the state and in the refilled
        // combo box.
        QCOMPARE(f->state.dropLists.list(Edice), kept);
        QCOMPARE(edice(), kept);
    }

    void refusals_data()
    {
        QTest::addColumn<Items>("items");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("text");
        // Each row pairs a chosen list or an owner with the exact refusal text expected for it.
        QTest::newRow("author first") << Items{1, 0} << QStringLiteral("Jan")
                                      << QStringLiteral("Jako první položka musí být vždy nastaveno 'Jméno knihy'");
        QTest::newRow("no author") << Items{0, 5} << QStringLiteral("Jan")
                                   << QStringLiteral("Každá báze musí obsahovat minimálně tyto položky: \r\n\r\n"
                                                     "-Jméno autora\r\n-Jméno knihy\r\n\r\n"
                                                     "Přičemž 'Jméno knihy' musí být jako první položka v seznamu");
        // The empty owner is paired with items 0 and 1, the smallest list that passes the item
        // checks.
        QTest::newRow("empty owner") << Items{0, 1} << QString()
                                     << QStringLiteral("Musíte uvést jméno a vlastníka báze!");
    }

    void refusals()
    {
        QFETCH(Items, items);
        QFETCH(QString, owner);
        QFETCH(QString, text);
        // The snapshot taken before pressing OK must match the one afterwards, so a refusal writes
        // no file.
        const auto before = TestBases::snapshot(folder());
        const BaseHeader header = f->state.base.header;
        dialog->picker()->setChosen(items);
        child<QLineEdit>("txtVlastnikBaze")->setText(owner);
        // The refusal is an information message, and the queued Ok answer closes it.
        f->dialogs.answerMessage(DialogService::Answer::Ok);
        click("cmdOk");
        QCOMPARE(f->dialogs.last().text, text);
        QCOMPARE(f->dialogs.last().title, QStringLiteral("Chyba"));
        QCOMPARE(f->dialogs.last().icon, DialogService::Icon::Information);
        // A refused OK leaves the dialog open with the header and visible items as they were.
        QVERIFY(dialog->isVisible());
        QCOMPARE(TestBases::snapshot(folder()), before);
        QCOMPARE(f->state.base.header, header);
        QCOMPARE(visibleItems(f->state.base), (Items{0, 1, 5}));
    }

    void stornoChangesNothing()
    {
        const auto before = TestBases::snapshot(folder());
        child<QLineEdit>("txtJmenoBaze")->setText(QStringLiteral("Jiné"));
        // The name is changed and every item is chosen before Storno, so both kinds of change must
        // be dropped.
        click("cmdVseDoVybranych");
        click("cmdStorno");
        QVERIFY(!dialog->isVisible());
        QCOMPARE(TestBases::snapshot(folder()), before);
        // The header in memory keeps its old name.
        QCOMPARE(CleanFixed(f->state.base.header.name), QStringLiteral("Moje knihy"));
    }

    // A base whose files cannot be replaced: each failed write is reported,
    // the window stays open, and no change is kept in memory only.
    void failedWritesAreReported_data()
    {
        // Names the file whose write is made to fail. The row also chooses the action: a new name
        // writes the header, a picker command writes the items, and clearing the lists writes the
        // memo file.
        QTest::addColumn<QString>("file");
        QTest::newRow("name into the header") << BaseFiles::HeaderFile;
        QTest::newRow("visible items") << BaseFiles::ItemsFile;
        QTest::newRow("cleared lists") << BaseFiles::MemoFile;
    }

    void failedWritesAreReported()
    {
        QFETCH(QString, file);
        // Saving the lists first makes sure the memo file exists, so it can be removed and
        // replaced by a folder.
        f->shell->opener().SaveDropLists();
        // A folder where the file should be cannot be replaced, even by root.
        const QString path = folder() + file;
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path));
        const BaseHeader header = f->state.base.header;
        f->dialogs.answerMessage(DialogService::Answer::Ok);
        if (file == BaseFiles::MemoFile) {
            // Clearing the lists writes the memo file on its own, without OK. The other rows go
            // through OK.
            QTest::mouseClick(child<QPushButton>("cmdSmazatSeznamy"), Qt::LeftButton);
        } else {
            if (file == BaseFiles::HeaderFile) {
                auto *name = child<QLineEdit>("txtJmenoBaze");
                name->selectAll();
                // keyClicks types through real key events, so the edit's own change handling runs
                // as it does for a user.
                QTest::keyClicks(name, QStringLiteral("Nove jmeno"));
            } else {
                // Row 12 adds item 12, which would show panel 12 if the write succeeded.
                dialog->picker()->availableList()->setCurrentRow(12);
                QTest::mouseClick(child<QPushButton>("cmdDoVybranych"), Qt::LeftButton);
            }
            QTest::mouseClick(child<QPushButton>("cmdOk"), Qt::LeftButton);
        }
        // Only the error message appears; no second message follows the failure.
        QCOMPARE(f->dialogs.shown().size(), 1);
        QCOMPARE(f->dialogs.last().title, QStringLiteral("Chyba"));
        QCOMPARE(f->dialogs.last().icon, DialogService::Icon::Error);
        // Only the start of the text is fixed; the message may go on after it.
        QVERIFY(f->dialogs.last().text.startsWith(QStringLiteral("Soubor %1 se nepodařilo zapsat, změna nebyla uložena.")
                                                      .arg(file)));
        QVERIFY(dialog->isVisible());
        QCOMPARE(f->state.base.header, header);
        QCOMPARE(visibleItems(f->state.base), (Items{0, 1, 5}));
        // Even in the items row, panel 12 stays hidden because the change was not kept.
        QVERIFY(f->shell->windows().kniha()->panel(12)->isHidden());
        // The collection list in memory is not cleared when the memo file cannot be written.
        QCOMPARE(f->state.dropLists.list(Edice), (QStringList{QStringLiteral("Kapka"), QStringLiteral("Klub")}));
    }

    // Cleared lists stay cleared after the program ends and starts again.
    void clearedListsSurviveARestart()
    {
        // The memo file has to exist on disk so that clearing the lists can be seen to remove it.
        f->shell->opener().SaveDropLists();
        QVERIFY(QFile::exists(folder() + BaseFiles::MemoFile));
        f->dialogs.answerMessage(DialogService::Answer::Ok);
        click("cmdSmazatSeznamy");
        QCOMPARE(f->dialogs.last().text, QStringLiteral("Seznamy smazány"));
        QCOMPARE(f->dialogs.last().title, QStringLiteral("Svazkovna"));
        QCOMPARE(f->dialogs.last().icon, DialogService::Icon::None);
        QVERIFY(!QFile::exists(folder() + BaseFiles::MemoFile));
        // The state's lists equal a default RememberedLists, and the book window's collection box
        // is emptied as well.
        QCOMPARE(f->state.dropLists, RememberedLists());
        QCOMPARE(edice(), QStringList());
        QVERIFY(dialog->isVisible());

        // The end of the program writes the lists and frees the base; the next run reads them.
        f->shell->opener().SaveDropLists();
        // The lock is released so that a second shell can open the same folder.
        f->shell->opener().releaseLock();
        // A second fixture stands for the next run of the program and reads the base from disk
        // only.
        ShellFixture next;
        next.state.base.folder = folder();
        QCOMPARE(next.shell->opener().OpenBase(), BaseOpener::Outcome::Opened);
        QCOMPARE(next.state.dropLists, RememberedLists());
        auto *box = next.shell->windows().kniha()->findChild<QComboBox *>(QStringLiteral("txtEdice"));
        QCOMPARE(box->count(), 0);
    }
};

// QTEST_MAIN creates a QApplication, which the dialog and windows need.
QTEST_MAIN(TestFrmVlastnosti)
#include "test_frmvlastnosti.moc"
