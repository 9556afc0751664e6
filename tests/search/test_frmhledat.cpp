#include "WindowFixture.h"

#include "core/search/BookSearch.h"
#include "ui/search/ItemPictures.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTreeWidget>

using namespace BookFixture;
using namespace Qt::StringLiterals;

class TestFrmHledat final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void areaListFollowsVisibleItems();
    void everyAreaShowsItsOwnPicture();
    void twoSearchesNarrowTheList();
    void noAreaCheckedEmptiesTheList();

private:
    static QStringList areaNames(const frmHledat &window)
    {
        QStringList names;
        for (int i = 0; i < window.areaList()->topLevelItemCount(); ++i)
            names << window.areaList()->topLevelItem(i)->text(0);
        return names;
    }
    static void check(frmHledat &window, const QString &name, bool on = true)
    {
        const QList<QTreeWidgetItem *> found = window.areaList()->findItems(name, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        found.first()->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
};

void TestFrmHledat::areaListFollowsVisibleItems()
{
    WindowRun run;
    run.open({book({{0, u"Alfa"_s}})}, {0, 6, 1, 8, 11, 13, 14, 4, 23});
    frmHledat *window = run.hledat();
    QCOMPARE(window->objectName(), u"frmHledat"_s);
    QCOMPARE(window->areaList()->headerItem()->text(0), u"Pole"_s);
    QCOMPARE(areaNames(*window),
             (QStringList{u"Jméno knihy"_s, u"Jméno autora"_s, u"Jazyk"_s, u"Přírůstkové číslo"_s}));
    QVERIFY(window->checkedAreas().isEmpty());

    check(*window, u"Přírůstkové číslo"_s);
    check(*window, u"Jméno knihy"_s);
    QCOMPARE(window->checkedAreas(), (QVector<int>{0, 23})); // in the list's order

    // A change of the visible items rebuilds the list and clears every mark.
    run.state.base.VisibleItems.reset();
    for (int item : {4, 0, 23})
        run.state.base.VisibleItems.append(item);
    run.applyVisibleItems();
    QCOMPARE(areaNames(*window), (QStringList{u"Jazyk"_s, u"Jméno knihy"_s, u"Přírůstkové číslo"_s}));
    QVERIFY(window->checkedAreas().isEmpty());
}

void TestFrmHledat::everyAreaShowsItsOwnPicture()
{
    WindowRun run;
    QVector<int> items;
    for (int item = 0; item < 26; ++item)
        items.append(item);
    run.open({book({{0, u"Alfa"_s}})}, items);
    const QTreeWidget *areas = run.hledat()->areaList();
    QCOMPARE(areas->topLevelItemCount(), 21); // the searchable items
    QSet<QByteArray> seen;
    for (int i = 0; i < areas->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *entry = areas->topLevelItem(i);
        const int item = entry->data(0, Qt::UserRole).toInt();
        const QImage shown = entry->icon(0).pixmap(ItemPictures::Size).toImage().convertToFormat(
            QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(shown, ItemPictures::image(item));
        seen.insert(QByteArray(reinterpret_cast<const char *>(shown.constBits()), shown.sizeInBytes()));
    }
    // No two areas share a picture.
    QCOMPARE(seen.size(), areas->topLevelItemCount());
}

void TestFrmHledat::twoSearchesNarrowTheList()
{
    WindowRun run;
    run.open({book({{0, u"Válka s mloky"_s}, {5, u"1936"_s}}), book({{0, u"Velká válka"_s}, {5, u"1946"_s}}),
              book({{0, u"Válka a mír"_s}, {5, u"1869"_s}}), book({{0, u"Babička"_s}, {5, u"1855"_s}}),
              book({{0, u"VÁLKA SVĚTŮ"_s}, {5, u"1947"_s}})},
             {0, 1, 5});
    frmHledat *window = run.hledat();
    run.seznam()->MakeAuthorIndex();
    QComboBox *selector = run.seznam()->authorSelector();

    window->textBox()->setText(u"VÁLKA"_s);
    check(*window, u"Jméno knihy"_s);
    QTest::mouseClick(window->findChild<QPushButton *>(u"cmdHledat"_s), Qt::LeftButton);
    QCOMPARE(window->textBox()->text(), u"válka"_s);
    QCOMPARE(selector->currentText(), SearchResultsCaption);
    QCOMPARE(run.listedTitles(),
             (QStringList{u"Válka a mír"_s, u"Válka s mloky"_s, u"VÁLKA SVĚTŮ"_s, u"Velká válka"_s}));

    // The second search starts from the first one's result; Enter in the
    // text box presses the search button.
    check(*window, u"Jméno knihy"_s, false);
    check(*window, u"Rok vydání"_s);
    window->textBox()->setText(u"194"_s);
    QTest::keyClick(window->textBox(), Qt::Key_Return);
    QCOMPARE(run.listedTitles(), (QStringList{u"VÁLKA SVĚTŮ"_s, u"Velká válka"_s}));
    QCOMPARE(selector->currentText(), SearchResultsCaption);
    QVERIFY(run.seznam()->list()->isVisibleTo(run.seznam()));
    QVERIFY(!run.state.BaseModified);
    QVERIFY(run.dialogs.shown().isEmpty());

    // Picking all authors in the selector lists every book again.
    run.seznam()->selectAuthorPosition(0);
    QCOMPARE(run.seznam()->rowCount(), 5);
}

void TestFrmHledat::noAreaCheckedEmptiesTheList()
{
    WindowRun run;
    run.open({book({{0, u"Alfa"_s}}), book({{0, u"Beta"_s}})});
    run.hledat()->textBox()->setText(u"a"_s);
    run.hledat()->SearchBookList();
    QCOMPARE(run.seznam()->rowCount(), 0);
    QVERIFY(run.dialogs.shown().isEmpty());
}

QTEST_MAIN(TestFrmHledat)
#include "test_frmhledat.moc"
