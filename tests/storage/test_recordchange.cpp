#include "BookFixture.h"

#include "core/items/ItemNames.h"
#include "core/storage/BookTexts.h"
#include "core/storage/RecordChange.h"

#include <QTest>

// The steps of the edit history on the records alone: what a step keeps,
// and that undo and redo write back exactly the states around the change.
class TestRecordChange final : public QObject {
    Q_OBJECT

    static BaseState threeBooks()
    {
        BaseState base;
        BookFixture::addBook(base, QStringLiteral("Babička"), QStringLiteral("Němcová"));
        BookFixture::addBook(base, QStringLiteral("Krakatit"), QStringLiteral("Čapek"));
        BookFixture::addBook(base, QStringLiteral("Povídky malostranské"), QStringLiteral("Neruda"));
        return base;
    }

    static int addWriter(BaseState &base, const QString &name)
    {
        SetFixed(base.writers.spare().name, name);
        return base.writers.commitSpare();
    }

private Q_SLOTS:
    // An item edit, a deletion and an addition each go back and forth; the
    // indexes never shift and the untouched books stay as they were.
    void undoAndRedoWriteTheStatesAroundTheChange_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("liveChanged");
        QTest::addColumn<bool>("titlesChanged");
        // The books an undo or a redo of the step would delete.
        QTest::addColumn<QVector<int>>("deletedByUndo");
        QTest::addColumn<QVector<int>>("deletedByRedo");
        QTest::newRow("publisher edited")   << "edit"   << false << false << QVector<int>{}  << QVector<int>{};
        QTest::newRow("title edited")       << "title"  << false << true  << QVector<int>{}  << QVector<int>{};
        QTest::newRow("whole title typed")  << "exact"  << false << true  << QVector<int>{}  << QVector<int>{};
        QTest::newRow("book deleted")       << "delete" << true  << true  << QVector<int>{}  << QVector<int>{1};
        QTest::newRow("book added")         << "add"    << true  << true  << QVector<int>{3} << QVector<int>{};
    }
    void undoAndRedoWriteTheStatesAroundTheChange()
    {
        QFETCH(QString, kind);
        QFETCH(bool, liveChanged);
        QFETCH(bool, titlesChanged);
        QFETCH(QVector<int>, deletedByUndo);
        QFETCH(QVector<int>, deletedByRedo);
        BaseState base = threeBooks();
        const BaseState original = base;

        RecordChange change(base, QStringLiteral("krok"));
        int touched = 1;
        change.keepBook(base, 1);
        if (kind == QLatin1String("edit")) {
            SetFixed(base.books[1].publisher, u"Odeon");
        } else if (kind == QLatin1String("title")) {
            SetFixed(base.books[1].title, u"Válka s mloky");
        } else if (kind == QLatin1String("exact")) {
            BookTexts::store(base.books[1], Item::Title, QStringLiteral("Мастер и Маргарита"));
        } else if (kind == QLatin1String("delete")) {
            markDeleted(base.books[1]);
        } else {
            touched = BookFixture::addBook(base, QStringLiteral("Nový záznam"));
        }
        change.finish(base);
        const BaseState changed = base;

        QCOMPARE(change.books(), QVector<int>{touched});
        QVERIFY(change.writers().isEmpty());
        QCOMPARE(change.changesLiveRecords(), liveChanged);
        QCOMPARE(change.changesBookTitlesOrAuthors(), titlesChanged);
        QCOMPARE(change.booksDeletedBy(true), deletedByUndo);
        QCOMPARE(change.booksDeletedBy(false), deletedByRedo);

        change.undo(base);
        QCOMPARE(base.books.count(), changed.books.count());
        for (int i = 0; i < original.books.count(); ++i)
            QCOMPARE(base.books[i], original.books[i]);
        if (kind == QLatin1String("add"))
            QVERIFY(isDeleted(base.books[touched])); // undone, the added book is deleted in place

        change.redo(base);
        for (int i = 0; i < changed.books.count(); ++i)
            QCOMPARE(base.books[i], changed.books[i]);
        // Twice round gives the same again.
        change.undo(base);
        change.redo(base);
        for (int i = 0; i < changed.books.count(); ++i)
            QCOMPARE(base.books[i], changed.books[i]);
    }

    // A change that leaves every record as it was is no step; a book added
    // and deleted again before the finish neither.
    void aChangeThatChangesNothingIsEmpty()
    {
        BaseState base = threeBooks();
        RecordChange same(base, QString());
        same.keepBook(base, 0);
        SetFixed(base.books[0].title, u"Babička");
        same.finish(base);
        QVERIFY(same.isEmpty());

        RecordChange addedAndGone(base, QString());
        const int added = BookFixture::addBook(base, QStringLiteral("omyl"));
        markDeleted(base.books[added]);
        addedAndGone.finish(base);
        QVERIFY(addedAndGone.isEmpty());
    }

    // Typing in one box: later keystrokes of the same book join the first
    // step, which keeps the state before the first one; typed back to the
    // start, the step changes nothing. Another book never joins.
    void typingJoinsOneStep()
    {
        BaseState base = threeBooks();
        const BookRecord original = base.books[0];
        const auto type = [&base](int book, const QString &year) {
            RecordChange change(base, QString());
            change.keepBook(base, book);
            SetFixed(base.books[book].year, year);
            change.finish(base);
            return change;
        };
        RecordChange step = type(0, QStringLiteral("1"));
        QVERIFY(step.absorb(type(0, QStringLiteral("18"))));
        QVERIFY(step.absorb(type(0, QStringLiteral("185"))));
        QVERIFY(!step.absorb(type(1, QStringLiteral("1"))));
        step.undo(base);
        QCOMPARE(base.books[0], original);
        step.redo(base);
        QCOMPARE(CleanFixed(base.books[0].year), QStringLiteral("185"));


        // Typed back to the text it had, the step changes nothing.
        SetFixed(base.books[2].year, u"1852");
        RecordChange back = type(2, QStringLiteral("185"));
        QVERIFY(!back.isEmpty());
        QVERIFY(back.absorb(type(2, QStringLiteral("1852"))));
        QVERIFY(back.isEmpty());
    }

    // A bulk delete keeps one record per book (the deleted form is derived),
    // and undoing it brings every book back at its index.
    void bulkDeleteComesBackWhole()
    {
        BaseState base;
        for (int i = 0; i < 500; ++i)
            BookFixture::addBook(base, QStringLiteral("Kniha %1").arg(i), QStringLiteral("Autor %1").arg(i % 7));
        const BaseState original = base;
        RecordChange change(base, QString());
        for (int i = 0; i < 500; i += 2)
            change.keepBook(base, i);
        for (int i = 0; i < 500; i += 2)
            markDeleted(base.books[i]);
        change.finish(base);
        QCOMPARE(change.books().size(), 250);
        change.undo(base);
        for (int i = 0; i < 500; ++i)
            QCOMPARE(base.books[i], original.books[i]);
        change.redo(base);
        QVERIFY(isDeleted(base.books[0]));
        QVERIFY(!isDeleted(base.books[1]));
    }

    // The writers-from-books update may touch any writer and add new ones:
    // kept whole beforehand, the step holds only those that differ.
    void bulkWriterChangeKeepsOnlyWhatDiffers()
    {
        BaseState base;
        addWriter(base, QStringLiteral("Čapek"));
        addWriter(base, QStringLiteral("Neruda"));
        const BaseState original = base;
        RecordChange change(base, QString());
        change.keepAllWriters(base);
        SetFixed(base.writers[1].books[0], u"Povídky malostranské");
        const int added = addWriter(base, QStringLiteral("Němcová"));
        change.finish(base);
        QCOMPARE(change.writers(), (QVector<int>{1, added}));
        change.undo(base);
        QCOMPARE(base.writers[0], original.writers[0]);
        QCOMPARE(base.writers[1], original.writers[1]);
        QVERIFY(isDeleted(base.writers[added]));
        change.redo(base);
        QCOMPARE(CleanFixed(base.writers[added].name), QStringLiteral("Němcová"));
        QCOMPARE(CleanFixed(base.writers[1].books[0]), QStringLiteral("Povídky malostranské"));
    }

    void labelsNameTheChange_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("expected");
        QTest::newRow("item") << bookItemChangeLabel(Item::Publisher, QStringLiteral("Babička"))
                              << QStringLiteral("Vydavatelství knihy „Babička“");
        QTest::newRow("one book") << booksStepLabel(QStringLiteral("Smazání"), 1, QStringLiteral("Babička"))
                                  << QStringLiteral("Smazání knihy „Babička“");
        QTest::newRow("more books") << booksStepLabel(QStringLiteral("Smazání"), 3, QStringLiteral("Babička"))
                                    << QStringLiteral("Smazání 3 knih");
        WriterRecord before;
        SetFixed(before.name, u"Jan Neruda");
        WriterRecord noted = before;
        SetFixed(noted.note, u"básník");
        WriterRecord deleted = before;
        markDeleted(deleted);
        QTest::newRow("writer note") << writerChangeLabel(before, noted) << QStringLiteral("Poznámka autora „Jan Neruda“");
        QTest::newRow("writer deleted") << writerChangeLabel(before, deleted)
                                        << QStringLiteral("Smazání autora „Jan Neruda“");
    }
    void labelsNameTheChange()
    {
        QFETCH(QString, label);
        QFETCH(QString, expected);
        QCOMPARE(label, expected);
    }
};

QTEST_GUILESS_MAIN(TestRecordChange)
#include "test_recordchange.moc"
