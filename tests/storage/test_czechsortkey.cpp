#include "core/storage/Cp1250.h"
#include "core/storage/CzechCollator.h"
#include "core/storage/CzechSortKey.h"
#include "core/storage/FixedText.h"

#include <QRandomGenerator>
#include <QTest>

// The sort keys must order every pair of texts as the shared collator does;
// the collator itself is the reference. Each kind of text a list sorts is
// checked: code page texts (filter table, author index), fixed fields with
// NULs and trailing blanks (book list) and Unicode texts (record lists).
class TestCzechSortKey final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void agreesOnEveryPairOfBytes();
    void agreesOnRandomTexts();
    void agreesOnRandomFields();
    void agreesOnUnicodeTexts();
    void knownOrders_data();
    void knownOrders();
    void keysCoverPlainTexts();

private:
    static int sign(int value) { return (value > 0) - (value < 0); }
    static int keyOrder(const QByteArray &a, const QByteArray &b)
    {
        return CzechSortKey::compare(CzechSortKey::ofText(QByteArrayView(a)), QByteArrayView(a),
                                     CzechSortKey::ofText(QByteArrayView(b)), QByteArrayView(b));
    }
    static int collatorOrder(const QString &a, const QString &b) { return sign(czechCollator().compare(a, b)); }
    static bool agree(const QByteArray &a, const QByteArray &b)
    {
        const int keys = keyOrder(a, b);
        const int collator = collatorOrder(Cp1250::decode(a), Cp1250::decode(b));
        if (keys == collator)
            return true;
        qWarning("\"%s\" vs \"%s\": keys %d, collator %d", qPrintable(Cp1250::decode(a)),
                 qPrintable(Cp1250::decode(b)), keys, collator);
        return false;
    }
    // Mostly letters, blanks and "ch", with every other byte now and then,
    // and long common starts so that keys run out.
    static QByteArray randomText(QRandomGenerator &random)
    {
        static const QByteArray common =
            Cp1250::encode(u"aábcčChdďeéěhiíchnňoórřsštťuúůyýzž CH-.,0129'AÁČŘŠŽ");
        QByteArray t;
        if (random.bounded(8) == 0)
            t = QByteArray(CzechSortKey::MaxWeights - 2 + random.bounded(4), 'a');
        const int length = random.bounded(7);
        for (int i = 0; i < length; ++i)
            t += random.bounded(6) == 0 ? char(1 + random.bounded(255)) : common.at(random.bounded(int(common.size())));
        return t;
    }
};

void TestCzechSortKey::agreesOnEveryPairOfBytes()
{
    for (int x = 1; x < 256; ++x) {
        for (int y = 1; y < 256; ++y) {
            const QByteArray a(1, char(x)), b(1, char(y));
            QVERIFY(agree(a, b));
            QVERIFY(agree(a + 'h', b));
            // The second letter differs on purpose: where x and y weigh the
            // same, it must decide, not x and y.
            QVERIFY(agree(a + 'a', b + 'z'));
            QVERIFY(agree(a + 'z', b + 'a'));
        }
    }
}

void TestCzechSortKey::agreesOnRandomTexts()
{
    QRandomGenerator random(20240601);
    int decided = 0;
    for (int i = 0; i < 100000; ++i) {
        const QByteArray a = randomText(random);
        QByteArray b = random.bounded(3) == 0 ? a : randomText(random);
        if (random.bounded(2) == 0 && !b.isEmpty())
            b[random.bounded(int(b.size()))] = a.isEmpty() ? 'x' : a.at(random.bounded(int(a.size())));
        QVERIFY(agree(a, b));
        bool byKeys = false;
        CzechSortKey::compare(CzechSortKey::ofText(QByteArrayView(a)), CzechSortKey::ofText(QByteArrayView(b)), &byKeys);
        decided += byKeys;
    }
    // The collator is the exception, not the rule.
    QVERIFY(decided > 80000);
}

// A book list's titles are fixed fields: the key is of the text the row
// shows, NULs dropped and trailing blanks cut.
void TestCzechSortKey::agreesOnRandomFields()
{
    QRandomGenerator random(7);
    const auto field = [&] {
        QByteArray f = randomText(random);
        const int padding = random.bounded(4);
        for (int i = 0; i < padding; ++i)
            f.insert(random.bounded(int(f.size()) + 1), random.bounded(2) ? ' ' : '\0');
        return f + QByteArray(random.bounded(3), ' ');
    };
    for (int i = 0; i < 100000; ++i) {
        const QByteArray a = field();
        const QByteArray b = field();
        const QByteArray shownA = CleanFixedBytes(a);
        const QByteArray shownB = CleanFixedBytes(b);
        const int keys = CzechSortKey::compare(CzechSortKey::ofField(a), QByteArrayView(shownA),
                                               CzechSortKey::ofField(b), QByteArrayView(shownB));
        const int collator = collatorOrder(CleanFixed(a), CleanFixed(b));
        if (keys != collator)
            QFAIL(qPrintable(QStringLiteral("'%1' / '%2'").arg(CleanFixed(a), CleanFixed(b))));
    }
}

// Record lists hold Unicode texts; a character the code page has no byte
// for leaves the order to the collator.
void TestCzechSortKey::agreesOnUnicodeTexts()
{
    const QStringList texts{QStringLiteral("Němcová"), QStringLiteral("NĚMCOVÁ"), QStringLiteral("Nemcova"),
                            QStringLiteral("Chrudim"), QStringLiteral("Hrad"), QStringLiteral("Ørsted"),
                            QStringLiteral("Østergaard"), QStringLiteral("Ostrava"), QStringLiteral("Ωmega"),
                            QStringLiteral("Čapek"), QString(), QStringLiteral("Straße")};
    for (const QString &a : texts) {
        for (const QString &b : texts) {
            const int keys = CzechSortKey::compare(CzechSortKey::ofText(a), a, CzechSortKey::ofText(b), b);
            QVERIFY2(keys == collatorOrder(a, b), qPrintable(a + QStringLiteral(" / ") + b));
        }
    }
    QCOMPARE(CzechSortKey::ofText(QStringLiteral("Ørsted")).length, 0);
    QVERIFY(!CzechSortKey::ofText(QStringLiteral("Ørsted")).complete);
}

void TestCzechSortKey::knownOrders_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");

    QTest::newRow("case ignored") << QStringLiteral("Novák") << QStringLiteral("NOVÁK") << 0;
    QTest::newRow("ch after h")   << QStringLiteral("chata") << QStringLiteral("hrad") << 1;
    QTest::newRow("ch before i")  << QStringLiteral("Chrudim") << QStringLiteral("Ivan") << -1;
    QTest::newRow("č after c")    << QStringLiteral("čaj") << QStringLiteral("cyklus") << 1;
    QTest::newRow("á with a")     << QStringLiteral("áb") << QStringLiteral("ac") << -1;
    QTest::newRow("numbers as text") << QStringLiteral("10") << QStringLiteral("9") << -1;
    QTest::newRow("empty first")  << QString() << QStringLiteral(" ") << -1;
}

void TestCzechSortKey::knownOrders()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    QCOMPARE(keyOrder(Cp1250::encode(a), Cp1250::encode(b)), order);
    QCOMPARE(CzechSortKey::compare(CzechSortKey::ofText(a), a, CzechSortKey::ofText(b), b), order);
}

// The collator is asked only where keys cannot decide: plain Czech text
// must get whole keys.
void TestCzechSortKey::keysCoverPlainTexts()
{
    CzechSortKey key = CzechSortKey::ofText(QByteArrayView(Cp1250::encode(u"Chrudim, Žďár nad Sázavou - 1. díl")));
    QVERIFY(key.complete);
    QCOMPARE(int(key.length), 33); // 34 characters, "Ch" being one letter
    key = CzechSortKey::ofText(QByteArrayView(QByteArray(CzechSortKey::MaxWeights + 1, 'a')));
    QVERIFY(!key.complete);
    key = CzechSortKey::ofText(QByteArrayView(Cp1250::encode(u"Straße")));
    QVERIFY(!key.complete);
    QCOMPARE(int(key.length), 4);
    // A 50-character title field, padded, is covered whole.
    QByteArray title = Cp1250::encode(u"Příliš žluťoučký kůň úpěl ďábelské ódy, a ještě víc");
    title = title.left(50) + QByteArray(4, '\0');
    key = CzechSortKey::ofField(QByteArrayView(title));
    QVERIFY(key.complete);
}

QTEST_GUILESS_MAIN(TestCzechSortKey)
#include "test_czechsortkey.moc"
