#include "MainWindowRun.h"

#include "core/storage/BaseFolder.h"

#include <QAction>
#include <QLineEdit>
#include <QStandardPaths>
#include <QtTest>

namespace {

const QString RussianTitle = QStringLiteral("Мастер и Маргарита");

// "Kniha 001, Kniha 002, …": 300 characters.
QString longTitle()
{
    QString text;
    for (int n = 1; text.size() < 300; ++n)
        text += QStringLiteral("Kniha %1, ").arg(n, 3, 10, QChar(u'0'));
    return text.left(299) + u'!';
}

BookRecord book(const QString &title)
{
    BookRecord record;
    SetFixed(record.title, title);
    SetFixed(record.author, u"Bulgakov Michail");
    return record;
}

} // namespace

// What a person types into the book window comes back whole after a save
// and a new start, while the book file keeps what the older program reads;
// the box says what that program will miss.
class TestWholeTexts final : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindowRun> m_run;
    MainWindowRun &run() { return *m_run; }
    QLineEdit *line(const char *name) { return run().book()->findChild<QLineEdit *>(QLatin1String(name)); }

    // Clicked into, emptied with Ctrl+A and Delete, then typed key by key;
    // a character beyond Latin-1 goes as the text of its key press.
    void typeInto(QLineEdit *box, const QString &text)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        for (const QChar ch : text) {
            if (ch.unicode() < 0x80)
                QTest::keyClick(box, ch.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
    QString markTip(QLineEdit *box)
    {
        for (QAction *action : box->actions()) {
            if (action->objectName() == QStringLiteral("actStarsiProgram"))
                return action->toolTip();
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { m_run = std::make_unique<MainWindowRun>(); }
    void cleanup() { m_run.reset(); }

    void typedTextsComeBackWhole()
    {
        run().writeBase({book(QStringLiteral("Mistr a Markétka")), book(QStringLiteral("Bílá garda"))});
        run().start();
        run().clickRow(run().rowOfTitle(QStringLiteral("Mistr a Markétka")));

        QLineEdit *original = line("txtPuvodniNazev");
        typeInto(original, RussianTitle);
        QCOMPARE(original->text(), RussianTitle);
        QVERIFY2(markTip(original).startsWith(QStringLiteral("Starší program neuvidí znaky М, а, с, т, е, р")),
                 qPrintable(markTip(original)));
        QLineEdit *title = line("txtJmenoKnihy");
        typeInto(title, longTitle());
        QCOMPARE(title->text(), longTitle());
        QCOMPARE(markTip(title), QStringLiteral("Starší program uvidí jen prvních 50 znaků."));
        QTest::keyClick(title, Qt::Key_Tab);
        run().close(true);

        // The book file holds what the older program can read.
        const QList<BookRecord> saved = run().savedBooks();
        QCOMPARE(saved.size(), 2);
        QCOMPARE(CleanFixed(saved[0].title), longTitle().left(50).trimmed());
        QCOMPARE(CleanFixed(saved[0].originalTitle), QStringLiteral("?????? ? ?????????"));
        QVERIFY(QFile::exists(run().folder() + BaseFiles::TextsFile));

        run().start();
        QVERIFY(run().rowOfTitle(longTitle()) >= 0);
        run().clickRow(run().rowOfTitle(longTitle()));
        QCOMPARE(line("txtJmenoKnihy")->text(), longTitle());
        QCOMPARE(line("txtPuvodniNazev")->text(), RussianTitle);
        QVERIFY(!markTip(line("txtPuvodniNazev")).isEmpty());
        // Typed back into what the field holds, the mark goes.
        typeInto(line("txtPuvodniNazev"), QStringLiteral("Master i Margarita"));
        QCOMPARE(markTip(line("txtPuvodniNazev")), QString());
        run().close(false);
    }
};

QTEST_MAIN(TestWholeTexts)
#include "test_wholetexts.moc"
