/*
 * Exercises the ItemPicker widget through its buttons, which are found by object name, its two
 * lists and drag and drop. It checks the chosen item list, the commandUsed signal and which chosen
 * row stays selected. A table-driven test runs each button against a starting list and selection,
 * and separate tests cover drops and the static refusal check on item lists. Each test gets a new
 * picker from init and loses it in cleanup, so no selection or chosen list carries over between
 * tests.
 */
#include "core/items/ItemNames.h"
#include "ui/schema/ItemPicker.h"

#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

using Items = QVector<qint32>;

class TestItemPicker : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ItemPicker> m_picker;

    // Looks the button up by its object name, so the button names in the command table must match
    // the picker's child names exactly.
    void press(const char *button)
    {
        auto *b = m_picker->findChild<QPushButton *>(QLatin1String(button));
        QVERIFY(b);
        b->click();
    }
    void selectAvailable(int row)
    {
        QListWidget *list = m_picker->availableList();
        list->setCurrentRow(row);
    }
    void selectChosen(int row)
    {
        QTreeWidget *list = m_picker->chosenList();
        list->setCurrentItem(list->topLevelItem(row));
    }
    // Drops a dragged available item on the chosen list, as a mouse release does.
    void dropOnChosen()
    {
        // The payload bytes do not pick the item: the drop test shows that the selected available
        // row is what gets added, and that nothing is added when no row is selected.
        QMimeData data;
        data.setData(ItemPicker::dragMimeType(), QByteArrayLiteral("0"));
        QWidget *viewport = m_picker->chosenList()->viewport();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        // Qt only delivers a drop after an accepted drag enter, so the enter must succeed for the
        // drop below to mean anything.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
    }

private Q_SLOTS:
    void init() { m_picker = std::make_unique<ItemPicker>(); }
    void cleanup() { m_picker.reset(); }

    void availableListHoldsEveryItemInOrder()
    {
        QListWidget *list = m_picker->availableList();
        // There are 26 item names, and each row must show the name at the same index.
        QCOMPARE(list->count(), 26);
        for (int i = 0; i < 26; ++i)
            QCOMPARE(list->item(i)->text(), ItemNames().at(i));
    }

    void commands_data()
    {
        QTest::addColumn<Items>("start");
        QTest::addColumn<int>("available"); // selected available row, -1 none
        QTest::addColumn<int>("chosen");    // selected chosen row, -1 none
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<Items>("expected");
        QTest::addColumn<int>("selectedAfter"); // chosen row selected afterwards, -2 unchecked

        // "> appends" starts from {0, 1} with available row 5 selected and yields {0, 1, 5}; the
        // next row shows the same button never adds an item twice.
        QTest::newRow("> appends")            << Items{0, 1} << 5  << -1 << QByteArray("cmdDoVybranych") << Items{0, 1, 5} << -2;
        QTest::newRow("> already chosen")     << Items{0, 1} << 1  << -1 << QByteArray("cmdDoVybranych") << Items{0, 1} << -2;
        QTest::newRow("> nothing selected")   << Items{0, 1} << -1 << -1 << QByteArray("cmdDoVybranych") << Items{0, 1} << -2;
        // The all-items button yields every index from 0 to 25 in ascending order, whatever order
        // the starting list had.
        QTest::newRow(">> any order")         << Items{7, 1, 0} << -1 << -1 << QByteArray("cmdVseDoVybranych")
                                              << Items{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                                                       19, 20, 21, 22, 23, 24, 25} << -2;
        QTest::newRow("< removes selected")   << Items{0, 1, 5} << -1 << 1 << QByteArray("cmdVymazat") << Items{0, 5} << -2;
        QTest::newRow("< nothing selected")   << Items{0, 1, 5} << -1 << -1 << QByteArray("cmdVymazat") << Items{0, 1, 5} << -2;
        QTest::newRow("<< empties")           << Items{0, 1, 5} << -1 << -1 << QByteArray("cmdVseVymazat") << Items{} << -2;
        // Moving row 2 (item 5) up swaps it with item 1, and the selection moves with it to row 1;
        // at either end the list and the selection stay put.
        QTest::newRow("up moves and follows") << Items{0, 1, 5} << -1 << 2 << QByteArray("cmdNahoru") << Items{0, 5, 1} << 1;
        QTest::newRow("up on first")          << Items{0, 1, 5} << -1 << 0 << QByteArray("cmdNahoru") << Items{0, 1, 5} << 0;
        QTest::newRow("down moves, follows")  << Items{0, 1, 5} << -1 << 0 << QByteArray("cmdDolu") << Items{1, 0, 5} << 1;
        QTest::newRow("down on last")         << Items{0, 1, 5} << -1 << 2 << QByteArray("cmdDolu") << Items{0, 1, 5} << 2;
    }

    void commands()
    {
        QFETCH(Items, start);
        QFETCH(int, available);
        QFETCH(int, chosen);
        QFETCH(QByteArray, button);
        QFETCH(Items, expected);
        QFETCH(int, selectedAfter);

        m_picker->setChosen(start);
        if (available >= 0)
            selectAvailable(available);
        if (chosen >= 0)
            selectChosen(chosen);
        // The spy is attached after setup, so setChosen and the selection calls are not counted,
        // only the button press.
        QSignalSpy used(m_picker.get(), &ItemPicker::commandUsed);
        press(button.constData());
        QCOMPARE(m_picker->chosen(), expected);
        // Every command counts as used, even one that changed nothing.
        QCOMPARE(used.count(), 1);
        QTreeWidget *list = m_picker->chosenList();
        // chosen() alone does not show what the tree displays, so each row's text is checked
        // against the name of the expected index.
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            QCOMPARE(list->topLevelItem(row)->text(0), ItemNames().at(expected[row]));
        if (selectedAfter != -2) {
            // Requires the item to be both current and selected, so a move must leave the moved
            // item highlighted, not merely current.
            QCOMPARE(list->indexOfTopLevelItem(list->currentItem()), selectedAfter);
            QVERIFY(list->currentItem()->isSelected());
        }
    }

    void dropAddsTheSelectedAvailableItem()
    {
        m_picker->setChosen({0, 1});
        QSignalSpy used(m_picker.get(), &ItemPicker::commandUsed);
        // With no available row selected, the first drop leaves {0, 1} unchanged. After row 12 is
        // selected, one drop appends 12 and a second is refused as a duplicate, yet all three
        // drops emit commandUsed.
        dropOnChosen();
        QCOMPARE(m_picker->chosen(), (Items{0, 1}));
        selectAvailable(12);
        dropOnChosen();
        QCOMPARE(m_picker->chosen(), (Items{0, 1, 12}));
        dropOnChosen();
        QCOMPARE(m_picker->chosen(), (Items{0, 1, 12}));
        QCOMPARE(used.count(), 3);
    }

    void dropOfForeignDataIsRefused()
    {
        QMimeData data;
        data.setText(QStringLiteral("Babička"));
        selectAvailable(3);
        // Plain text lacks the picker's drag type, so the enter is refused even with an available
        // row selected, and the fresh picker's chosen list stays empty.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_picker->chosenList()->viewport(), &enter);
        QVERIFY(!enter.isAccepted());
        QCOMPARE(m_picker->chosen(), Items{});
    }

    void requiredItems_data()
    {
        QTest::addColumn<Items>("items");
        QTest::addColumn<bool>("templateWording");
        QTest::addColumn<QString>("textStart"); // empty: accepted
        QTest::addColumn<QString>("title");

        // Refusal texts are matched by prefix, since the full message may go on; the template and
        // base wordings differ only in their opening noun.
        const QString missingTemplate = QStringLiteral("Každá šablona musí obsahovat minimálně tyto položky: \r\n\r\n-Jméno autora\r\n");
        const QString missingBase = QStringLiteral("Každá báze musí obsahovat minimálně tyto položky: \r\n\r\n-Jméno autora\r\n");
        const QString notFirst = QStringLiteral("Jako první položka musí být vždy nastaveno 'Jméno knihy'");
        // Item 1 must be present and item 0 must come first. An empty list fails the presence
        // check before the order check, and {1, 0} passes presence but fails order. Only the
        // template order refusal has a lower-case title.
        QTest::newRow("passes")                 << Items{0, 5, 1} << true  << QString()      << QString();
        QTest::newRow("no author, title first") << Items{0, 5}    << true  << missingTemplate << QStringLiteral("Chyba");
        QTest::newRow("empty list, base")       << Items{}        << false << missingBase    << QStringLiteral("Chyba");
        QTest::newRow("author first, template") << Items{1, 0}    << true  << notFirst       << QStringLiteral("chyba");
        QTest::newRow("author first, base")     << Items{1, 0}    << false << notFirst       << QStringLiteral("Chyba");
    }

    void requiredItems()
    {
        QFETCH(Items, items);
        QFETCH(bool, templateWording);
        QFETCH(QString, textStart);
        QFETCH(QString, title);
        const auto refused = ItemPicker::refusal(
            items, templateWording ? SchemaMessages::Wording::Template : SchemaMessages::Wording::Base);
        // An empty textStart means no refusal is expected; every refusal carries the Information
        // icon.
        QCOMPARE(refused.has_value(), !textStart.isEmpty());
        if (refused) {
            QVERIFY2(refused->text.startsWith(textStart), qPrintable(refused->text));
            QCOMPARE(refused->title, title);
            QCOMPARE(refused->icon, SchemaMessages::Icon::Information);
        }
    }
};

QTEST_MAIN(TestItemPicker)
#include "test_itempicker.moc"
