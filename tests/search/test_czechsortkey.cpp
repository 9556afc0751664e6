/*
 * Checks that CzechSortKey orders Cp1250 byte strings exactly as czechCollator orders their
 * decoded texts. keyOrder builds a key for each side and compares keys and texts together.
 * collatorOrder decodes both sides and reduces the collator's answer to -1, 0 or 1, so agree can
 * compare the two results directly. The tests sweep every pair of non-zero single bytes and a long
 * run of seeded random texts. knownOrders pins a few fixed results, and keysCoverPlainTexts checks
 * when a key counts as complete.
 */
#include "search/CzechSortKey.h"
#include "storage/Cp1250.h"
#include "storage/CzechCollator.h"

#include <QRandomGenerator>
#include <QTest>

// The sort keys must order every pair of texts as the shared collator does;
// the collator itself is the reference.
class TestCzechSortKey final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void agreesOnEveryPairOfBytes();
    void agreesOnRandomTexts();
    void knownOrders_data();
    void knownOrders();
    void keysCoverPlainTexts();

private:
    // Both keys are made afresh on each call, so no state carries from one comparison to the next.
    static int keyOrder(const QByteArray &a, const QByteArray &b)
    {
        CzechSortKey::Key ka, kb;
        CzechSortKey::make(a, ka);
        CzechSortKey::make(b, kb);
        // compare gets the raw texts beside the keys, so it has them when a key alone cannot
        // decide; its result must already be -1, 0 or 1 to equal collatorOrder.
        return CzechSortKey::compare(ka, a, kb, b);
    }
    static int collatorOrder(const QByteArray &a, const QByteArray &b)
    {
        const int order = czechCollator().compare(Cp1250::decode(a), Cp1250::decode(b));
        // QCollator may return any negative or positive value; the two comparisons turn it into a
        // sign, so 7 gives 1 - 0 = 1 and -3 gives 0 - 1 = -1.
        return (order > 0) - (order < 0);
    }
    static bool agree(const QByteArray &a, const QByteArray &b)
    {
        if (keyOrder(a, b) == collatorOrder(a, b))
            return true;
        // Both orders are computed again for the message; this happens only on a mismatch, so
        // passing pairs pay nothing extra.
        qWarning("\"%s\" vs \"%s\": keys %d, collator %d", qPrintable(Cp1250::decode(a)),
                 qPrintable(Cp1250::decode(b)), keyOrder(a, b), collatorOrder(a, b));
        return false;
    }
};

void TestCzechSortKey::agreesOnEveryPairOfBytes()
{
    // Bytes run from 1 to 255, leaving out 0, as the random texts below also do.
    for (int x = 1; x < 256; ++x) {
        for (int y = 1; y < 256; ++y) {
            const QByteArray a(1, char(x)), b(1, char(y));
            QVERIFY(agree(a, b));
            // Appending 'h' lets a single c or C become the digraph ch, which must sort after h,
            // so each byte is also checked as the start of a two-letter text against every single
            // byte.
            QVERIFY(agree(a + 'h', b));
        }
    }
}

void TestCzechSortKey::agreesOnRandomTexts()
{
    // Mostly letters, blanks and "ch", with every other byte now and then,
    // and long common starts so that keys run out.
    const QByteArray common = Cp1250::encode(u"aábcčChdďeéěhiíchnňoórřsštťuúůyýzž CH-.,0129'AÁČŘŠŽ");
    // A fixed seed makes every run draw the same texts, so a failure can be repeated.
    QRandomGenerator random(20240601);
    const auto text = [&] {
        QByteArray t;
        if (random.bounded(8) == 0)
            t = QByteArray(CzechSortKey::MaxWeights - 2 + random.bounded(4), 'a');
        const int length = random.bounded(7);
        for (int i = 0; i < length; ++i) {
            // About one byte in six is any byte from 1 to 255; the rest come from the pool.
            t += random.bounded(6) == 0 ? char(1 + random.bounded(255)) : common.at(random.bounded(int(common.size())));
        }
        return t;
    };
    for (int i = 0; i < 100000; ++i) {
        const QByteArray a = text();
        // A third of the pairs start equal, and half of all pairs then get one byte replaced, so
        // many pairs are equal or differ in one place.
        QByteArray b = random.bounded(3) == 0 ? a : text();
        if (random.bounded(2) == 0 && !b.isEmpty())
            b[random.bounded(int(b.size()))] = common.at(random.bounded(int(common.size())));
        QVERIFY(agree(a, b));
    }
}

void TestCzechSortKey::knownOrders_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");

    // Texts that differ only in case compare equal, so the expected order is 0.
    QTest::newRow("case ignored") << QStringLiteral("Novák") << QStringLiteral("NOVÁK") << 0;
    QTest::newRow("ch after h")   << QStringLiteral("chata") << QStringLiteral("hrad") << 1;
    QTest::newRow("ch before i")  << QStringLiteral("Chrudim") << QStringLiteral("Ivan") << -1;
    QTest::newRow("č after c")    << QStringLiteral("čaj") << QStringLiteral("cyklus") << 1;
    QTest::newRow("á with a")     << QStringLiteral("áb") << QStringLiteral("ac") << -1;
    // Digits compare as characters, so 1 sorts before 9 and "10" comes first.
    QTest::newRow("numbers as text") << QStringLiteral("10") << QStringLiteral("9") << -1;
    // The empty text sorts before a single blank.
    QTest::newRow("empty first")  << QString() << QStringLiteral(" ") << -1;
}

void TestCzechSortKey::knownOrders()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    // Only the key side is checked here, against a fixed answer rather than the collator.
    QCOMPARE(keyOrder(Cp1250::encode(a), Cp1250::encode(b)), order);
}

// The collator is asked only where keys cannot decide: plain Czech text
// must get whole keys.
void TestCzechSortKey::keysCoverPlainTexts()
{
    CzechSortKey::Key key;
    CzechSortKey::make(Cp1250::encode(u"Chrudim, Žďár nad Sázavou - 1. díl"), key);
    QVERIFY(key.complete);
    QCOMPARE(int(key.length), 33); // 34 characters, "Ch" being one letter
    // One 'a' more than the key can hold leaves the key incomplete.
    CzechSortKey::make(QByteArray(CzechSortKey::MaxWeights + 1, 'a'), key);
    QVERIFY(!key.complete);
    CzechSortKey::make(Cp1250::encode(u"Straße"), key);
    QVERIFY(!key.complete);
    // Four is the count of letters before ß in "Straße", so the key ends there and is marked
    // incomplete.
    QCOMPARE(int(key.length), 4);
}

QTEST_GUILESS_MAIN(TestCzechSortKey)
#include "test_czechsortkey.moc"
