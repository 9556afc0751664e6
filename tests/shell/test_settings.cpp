/*
 * Tests the settings store and the session code that fills the program from it and writes it back.
 * Each test writes "Section/Name" text into the fixture's store, then runs LoadSettings,
 * SaveSettings or the options dialog frmNastaveni, and checks window places, shown states, options
 * or the stored text. Keys are reached either as that text or through SettingsStore::Key, and
 * several tests depend on the entries table joining the two. Written values are read back through
 * a reopened store or a second SettingsStore over the same file, so the checks see what reached
 * the store rather than what the writer still holds.
 */
#include "ToolWindowsFixture.h"

#include "TestSupport.h"
#include "ui/books/frmAutorList.h"
#include "ui/books/frmKniha.h"
#include "ui/books/frmSeznam.h"
#include "ui/shell/SessionSettings.h"
#include "ui/shell/ToolWindows.h"
#include "ui/shell/frmNastaveni.h"
#include "ui/writers/frmAutor.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

// The settings store, LoadSettings / SaveSettings and the options dialog.
// The screen is 1200 × 900 pixels at 96 DPI (18000 × 13500 twips); stored
// places are multiples of 15 twips, so they come back exactly.
class TestSettings : public QObject {
    Q_OBJECT

private:
    using Fixture = ToolWindowsFixture<3>;
    // Made anew in init for every test. widthsRememberedWithThePlaces replaces its shell to stand
    // for a later run of the program over the same state, dialogs and store.
    std::unique_ptr<Fixture> m_fx;
    // The main window's default height. Windows placed without stored values sit just below it, so
    // their top is H and their height fills the rest of the 13500-twip screen.
    static constexpr int H = ToolWindows::DefaultMainHeightTwips;
    // Asks the current shell each time, so after a test replaces m_fx->shell the calls reach the
    // new shell's windows.
    TestWindows windows() { return m_fx->shell->windows(); }
    // exists is tested first, so a window that was never made counts as not shown instead of being
    // fetched.
    bool shown(int which) { return windows().exists(which) && windows().window(which)->isVisible(); }

private Q_SLOTS:
    void init() { m_fx = std::make_unique<Fixture>(); }

    // Every scripted answer was asked for: none is left for a dialog that never came.
    void cleanup() { QCOMPARE(Fixture::close(m_fx), qsizetype(0)); }

    // An entry whose key equals its index lets entries[key] find that key's entry. A set of
    // section/name pairs with KeyCount members shows that no two entries share a name.
    void keysAreDeclaredOnceInOrder()
    {
        const auto &entries = SettingsStore::entries();
        QSet<QString> names;
        for (int i = 0; i < SettingsStore::KeyCount; ++i) {
            QCOMPARE(int(entries[std::size_t(i)].key), i);
            names.insert(QString::fromUtf16(entries[std::size_t(i)].section) + u'/'
                         + QString::fromUtf16(entries[std::size_t(i)].name));
        }
        QCOMPARE(names.size(), SettingsStore::KeyCount);
    }

    void readsStoredTextOrFallsBack_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored"); // empty: absent
        QTest::addColumn<int>("expected");
        // AutoClose's fallback is 1, used both when nothing is stored and when the text is not a
        // number. NoQuery's out-of-range text gives 0, the same value loadSettings sees with
        // nothing stored.
        QTest::newRow("AutoClose absent") << "General/AutoClose" << "" << 1;
        QTest::newRow("AutoClose 0") << "General/AutoClose" << "0" << 0;
        QTest::newRow("AutoClose not a number") << "General/AutoClose" << "ano" << 1;
        QTest::newRow("NoQuery out of 16 bits") << "General/NoQuery" << "70000" << 0;
        QTest::newRow("AutoSave 1") << "General/AutoSave" << "1" << 1;
        QTest::newRow("Pozice absent") << "Windows/Pozice" << "" << 0;
    }

    void readsStoredTextOrFallsBack()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(int, expected);
        // Only non-empty text is written, so the "absent" rows go through the fallback path.
        if (!stored.isEmpty())
            m_fx->store(key, stored);
        const auto &entries = SettingsStore::entries();
        // Builds each entry's name the way the store keys are written, with section and name
        // joined by '/'. A mistyped row then fails with a message rather than dereferencing end().
        const auto entry = std::find_if(entries.begin(), entries.end(), [&key](const SettingsStore::Entry &e) {
            return QString::fromUtf16(e.section) + u'/' + QString::fromUtf16(e.name) == key;
        });
        QVERIFY2(entry != entries.end(), qPrintable(u"The table has no key "_s + key));
        // integer yields a qint16, as the other tests compare it; it is widened here to match the
        // int column.
        QCOMPARE(int(m_fx->settings->integer(entry->key)), expected);
    }

    void flagsAndNumbers_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<double>("number");
        // The same text is stored under a flag key and a number key. The flag is false only for
        // "false" in any letter case, and every other text, garbage included, reads as true. The
        // number accepts fractions and falls back to the given 777 for text that is not a number,
        // "True" among it.
        QTest::newRow("True") << "True" << true << 777.0;
        QTest::newRow("false in any case") << "fAlSe" << false << 777.0;
        QTest::newRow("number") << "1234" << true << 1234.0;
        QTest::newRow("fraction") << "12.5" << true << 12.5;
        QTest::newRow("garbage") << "x1" << true << 777.0;
    }

    void flagsAndNumbers()
    {
        QFETCH(QString, stored);
        QFETCH(bool, flag);
        QFETCH(double, number);
        m_fx->store(QStringLiteral("Windows/SeznamZ"), stored);
        m_fx->store(QStringLiteral("Windows/KnihaX"), stored);
        QCOMPARE(m_fx->settings->flag(SettingsStore::Key::SeznamZ), flag);
        QCOMPARE(m_fx->settings->number(SettingsStore::Key::KnihaX, 777), number);
    }

    void loadSettings_data()
    {
        QTest::addColumn<bool>("baseOpen");
        QTest::addColumn<QStringList>("stored"); // key=value
        QTest::addColumn<QList<bool>>("shownAfter"); // book list, book window, writer
        // Windows come up only when Zobrazeni is 1 and a base is open; each then follows its own Z
        // flag, with an absent flag counting as shown. In the last row KnihaZ=True is ignored
        // because Zobrazeni is 0.
        QTest::newRow("empty store, base open") << true << QStringList() << QList<bool>{false, false, false};
        QTest::newRow("shown remembered, all absent")
            << true << QStringList{QStringLiteral("Windows/Zobrazeni=1")} << QList<bool>{true, true, true};
        QTest::newRow("shown remembered, book list False")
            << true << QStringList{QStringLiteral("Windows/Zobrazeni=1"), QStringLiteral("Windows/SeznamZ=False")}
            << QList<bool>{false, true, true};
        QTest::newRow("shown remembered, no base open")
            << false << QStringList{QStringLiteral("Windows/Zobrazeni=1")} << QList<bool>{false, false, false};
        QTest::newRow("shown not remembered")
            << true << QStringList{QStringLiteral("Windows/Zobrazeni=0"), QStringLiteral("Windows/KnihaZ=True")}
            << QList<bool>{false, false, false};
    }

    void loadSettings()
    {
        QFETCH(bool, baseOpen);
        QFETCH(QStringList, stored);
        QFETCH(QList<bool>, shownAfter);
        // Splits at the first '=': "Windows/Zobrazeni=1" becomes the key "Windows/Zobrazeni" and
        // the value "1", and any later '=' stays in the value.
        for (const QString &pair : stored)
            m_fx->store(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        // Set before LoadSettings because whether a base is open decides whether any window is
        // shown.
        m_fx->state.base.isOpen = baseOpen;
        m_fx->shell->session().LoadSettings();
        const AppOptions &options = m_fx->state.options;
        // None of these options is stored in any row, so each must take its default in every row.
        QCOMPARE(options.AutoClose, qint16(1));
        QCOMPARE(options.NoQuery, qint16(0));
        QCOMPARE(options.AutoSave, qint16(0));
        const int order[3] = {ToolWindows::BookList, ToolWindows::Book, ToolWindows::Writer};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(shown(order[i]), shownAfter[i]);
            // The main window's toggle for each window must agree with that window's visibility.
            QCOMPARE(m_fx->toggle(order[i])->isChecked(), shownAfter[i]);
        }
    }

    void placesWithoutStoredValues()
    {
        // Pozice=1 asks for remembered places, but none is stored, so every window takes its
        // default place.
        m_fx->store(QStringLiteral("Windows/Pozice"), QStringLiteral("1"));
        m_fx->shell->session().LoadSettings();
        frmSeznam *list = windows().seznam();
        frmKniha *book = windows().kniha();
        frmAutor *writer = windows().autor();
        QCOMPARE(list->leftTwips(), 0);
        QCOMPARE(list->topTwips(), H);
        QCOMPARE(list->heightTwips(), 13500 - H);
        // The book window follows the list with a one-twip gap. Example: a list w twips wide puts
        // the book window at w+1 and the writer at w+5070+1, past the book window's default width
        // of 5070.
        QCOMPARE(book->leftTwips(), list->widthTwips() + 1);
        QCOMPARE(book->topTwips(), H);
        QCOMPARE(book->widthTwips(), 5070);
        QCOMPARE(book->heightTwips(), 13500 - H);
        QCOMPARE(writer->leftTwips(), list->widthTwips() + 5070 + 1);
        QCOMPARE(writer->topTwips(), H);
    }

    void placesFromTheStore()
    {
        // Every numeric value is a multiple of 15 twips (4005 = 267 × 15), so it survives
        // conversion to pixels and back unchanged. AutorX holds text that is not a number.
        const QStringList stored = {u"Windows/Pozice=1"_s, u"Windows/KnihaX=4005"_s, u"Windows/KnihaY=1995"_s,
                                    u"Windows/KnihaWidth=6000"_s, u"Windows/KnihaHeight=3000"_s, u"Windows/SeznamX=105"_s,
                                    u"Windows/SeznamY=2505"_s, u"Windows/SeznamHeight=3990"_s, u"Windows/AutorY=2205"_s,
                                    u"Windows/AutorX=nic"_s};
        for (const QString &pair : stored)
            m_fx->store(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        m_fx->shell->session().LoadSettings();
        QCOMPARE(QRect(windows().kniha()->leftTwips(), windows().kniha()->topTwips(), windows().kniha()->widthTwips(),
                       windows().kniha()->heightTwips()),
                 QRect(4005, 1995, 6000, 3000));
        QCOMPARE(windows().seznam()->leftTwips(), 105);
        QCOMPARE(windows().seznam()->topTwips(), 2505);
        QCOMPARE(windows().seznam()->heightTwips(), 3990);
        // An unreadable place falls back to its default, which follows the
        // book window's width just set.
        QCOMPARE(windows().autor()->leftTwips(), windows().seznam()->widthTwips() + 6000 + 1);
        QCOMPARE(windows().autor()->topTwips(), 2205);
    }

    // The widths the user gave the book list and the author index come back
    // at the next start with the places; the places beside the book list
    // follow its width.
    void widthsRememberedWithThePlaces()
    {
        // Placed in the same state as a base in use before SaveSettings runs.
        m_fx->state.base.isOpen = true;
        windows().seznam()->resizeTwips(4500, 6000);
        windows().autorList()->setWidthTwips(3990);
        m_fx->shell->session().SaveSettings();
        m_fx->reopenSettings();
        // Widths are checked as the text a reopened store holds.
        QCOMPARE(m_fx->settings->stored(SettingsStore::Key::SeznamWidth), u"4500"_s);
        QCOMPARE(m_fx->settings->stored(SettingsStore::Key::AutorListWidth), u"3990"_s);

        // The next run of the program, remembering the places.
        m_fx->store(u"Windows/Pozice"_s, u"1"_s);
        // With no stored left for the book window and the writer, both take defaults that follow
        // the list's width, so the book window's left must become 4500 + 1.
        for (const QString &key : {u"Windows/KnihaX"_s, u"Windows/AutorX"_s})
            m_fx->settings->settings().remove(key);
        // A fresh ProgramUnderTest over the same state, dialogs and store stands for the next
        // start; its windows are built anew from the store.
        m_fx->shell = std::make_unique<ProgramUnderTest>(m_fx->state, m_fx->dialogs, *m_fx->settings);
        m_fx->shell->session().LoadSettings();
        TestWindows next = m_fx->shell->windows();
        QCOMPARE(next.seznam()->widthTwips(), 4500);
        QCOMPARE(next.autorList()->widthTwips(), 3990);
        QCOMPARE(next.kniha()->leftTwips(), 4500 + 1);

        // A width below the least (as a hand-edited store may hold) gives the least.
        m_fx->store(u"Windows/SeznamWidth"_s, u"900"_s);
        m_fx->shell = std::make_unique<ProgramUnderTest>(m_fx->state, m_fx->dialogs, *m_fx->settings);
        m_fx->shell->session().LoadSettings();
        QCOMPARE(m_fx->shell->windows().seznam()->widthTwips(), frmSeznam::WidthTwips);
    }

    // Places remembered from a larger screen: the windows come up on this one.
    void placesOffTheScreenComeBack()
    {
        // 60000 and 30000 lie beyond this 18000 × 13500-twip screen, and the negative values lie
        // before its edges. Zobrazeni=1 together with the open base below shows all three windows.
        const QStringList stored = {u"Windows/Pozice=1"_s, u"Windows/Zobrazeni=1"_s, u"Windows/KnihaX=60000"_s,
                                    u"Windows/KnihaY=30000"_s, u"Windows/SeznamX=-9000"_s, u"Windows/AutorY=-600"_s};
        for (const QString &pair : stored)
            m_fx->store(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        m_fx->state.base.isOpen = true;
        m_fx->shell->session().LoadSettings();
        const QRect screen(0, 0, 1200, 900);
        for (int which : {ToolWindows::BookList, ToolWindows::Book, ToolWindows::Writer}) {
            QVERIFY(shown(which));
            // geometry() is in pixels, hence the 1200 × 900 screen rectangle.
            QVERIFY2(screen.contains(windows().window(which)->geometry()), qPrintable(QString::number(which)));
        }
    }

    void saveSettingsWritesEveryKeyInItsForm()
    {
        // Every option differs from the defaults the other tests see except Zobrazeni and
        // AutoSave, so the saved text shows the state was read rather than defaults.
        m_fx->state.options = {1, 0, 0, 1, 1}; // Zobrazeni, Pozice, AutoClose, NoQuery, AutoSave
        m_fx->state.base.isOpen = true;
        // Only the book window's toggle is on: its Z key must read True, while the book list and
        // the writer save False.
        windows().setToggle(ToolWindows::Book, true);
        windows().kniha()->moveTwips(3000, 1995);
        windows().kniha()->resizeTwips(5070, 3990);
        windows().seznam()->moveTwips(0, 1640);
        m_fx->shell->session().SaveSettings();
        m_fx->reopenSettings();
        const QList<QPair<SettingsStore::Key, QString>> expected = {
            {SettingsStore::Key::AutoClose, u"0"_s},  {SettingsStore::Key::NoQuery, u"1"_s},
            {SettingsStore::Key::AutoSave, u"1"_s},   {SettingsStore::Key::Zobrazeni, u"1"_s},
            {SettingsStore::Key::Pozice, u"0"_s},     {SettingsStore::Key::KnihaX, u"3000"_s},
            {SettingsStore::Key::KnihaY, u"1995"_s},  {SettingsStore::Key::KnihaZ, u"True"_s},
            {SettingsStore::Key::KnihaWidth, u"5070"_s}, {SettingsStore::Key::KnihaHeight, u"3990"_s},
            {SettingsStore::Key::SeznamX, u"0"_s},    {SettingsStore::Key::SeznamY, u"1640"_s},
            {SettingsStore::Key::SeznamZ, u"False"_s}, {SettingsStore::Key::AutorZ, u"False"_s},
        };
        for (const auto &[key, text] : expected)
            QCOMPARE(m_fx->settings->stored(key).value_or(QStringLiteral("<absent>")), text);
        // These three are checked for presence only; their values are not pinned here.
        QVERIFY(m_fx->settings->stored(SettingsStore::Key::SeznamHeight));
        QVERIFY(m_fx->settings->stored(SettingsStore::Key::AutorX));
        QVERIFY(m_fx->settings->stored(SettingsStore::Key::AutorY));
        // The default base is not the business of SaveSettings.
        QVERIFY(!m_fx->settings->stored(SettingsStore::Key::LoadBase));
    }

    void optionsDialogFillsAndStoresOnOk()
    {
        // A path holding no base: the dialog shows the stored text as it is, without checking it.
        m_fx->store(QStringLiteral("General/LoadBase"), QStringLiteral("/kde/nic"));
        m_fx->state.options.AutoSave = 1;
        frmNastaveni dialog(*m_fx->shell);
        auto *loadBase = dialog.findChild<QLineEdit *>(QStringLiteral("txtLoadBase"));
        QCOMPARE(loadBase->text(), QStringLiteral("/kde/nic"));
        // The boxes mirror the options: AutoSave 1 checks chkAutoUkladat, the default AutoClose of
        // 1 checks chkAutoClose, and NoQuery 0 leaves chkDotazSmazat clear.
        QVERIFY(dialog.findChild<QCheckBox *>(QStringLiteral("chkAutoUkladat"))->isChecked());
        QVERIFY(dialog.findChild<QCheckBox *>(QStringLiteral("chkAutoClose"))->isChecked());
        QVERIFY(!dialog.findChild<QCheckBox *>(QStringLiteral("chkDotazSmazat"))->isChecked());

        loadBase->setText(QStringLiteral("/ručně/psaná cesta"));
        dialog.findChild<QCheckBox *>(QStringLiteral("chkDotazSmazat"))->setChecked(true);
        dialog.findChild<QCheckBox *>(QStringLiteral("chkPoziceOken"))->setChecked(true);
        // Calls the Ok handler directly. The store is read back only after reopening, so the
        // values must have been written, not merely held.
        dialog.cmdOk();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(m_fx->state.options.NoQuery, qint16(1));
        QCOMPARE(m_fx->state.options.Pozice, qint16(1));
        m_fx->reopenSettings();
        QCOMPARE(m_fx->settings->text(SettingsStore::Key::LoadBase), QStringLiteral("/ručně/psaná cesta"));
        QCOMPARE(m_fx->settings->integer(SettingsStore::Key::NoQuery), qint16(1));
        QCOMPARE(m_fx->settings->integer(SettingsStore::Key::Pozice), qint16(1));
    }

    void splashOptionRoundTrip()
    {
        // Shown by default; each change goes through the dialog's own Ok to the store and back.
        for (const bool expected : {true, false, true}) {
            frmNastaveni dialog(*m_fx->shell);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            auto *box = dialog.findChild<QCheckBox *>(u"chkUvodniObrazovka"_s);
            QVERIFY(box);
            QCOMPARE(box->text(), u"Zobrazovat úvodní o&brazovku"_s);
            QVERIFY(box->isVisible());
            // The box's geometry is in its parent's coordinates; adding the parent's position
            // gives dialog coordinates, one level up.
            QVERIFY(dialog.rect().contains(box->geometry().translated(box->parentWidget()->pos())));
            QCOMPARE(box->isChecked(), expected);
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Space);
            QCOMPARE(box->isChecked(), !expected);
            QTest::mouseClick(dialog.findChild<QPushButton *>(u"cmdOk"_s), Qt::LeftButton);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            // What the next run of the program reads from the file.
            m_fx->settings->sync();
            // A separate store over the synced file reads what a later run would find on disk.
            const SettingsStore onDisk(std::make_unique<QSettings>(m_fx->settingsFile(), QSettings::IniFormat));
            QCOMPARE(onDisk.stored(SettingsStore::Key::Splash),
                     std::optional<QString>(expected ? u"False"_s : u"True"_s));
            QCOMPARE(onDisk.flag(SettingsStore::Key::Splash), !expected);
        }
    }

    void optionsDialogCancelChangesNothing()
    {
        frmNastaveni dialog(*m_fx->shell);
        dialog.findChild<QLineEdit *>(QStringLiteral("txtLoadBase"))->setText(QStringLiteral("/jinam"));
        dialog.findChild<QCheckBox *>(QStringLiteral("chkAutoUkladat"))->setChecked(true);
        // Cancel must leave the option in the state and both keys absent from the store.
        dialog.cmdZrusit();
        QCOMPARE(m_fx->state.options.AutoSave, qint16(0));
        QVERIFY(!m_fx->settings->stored(SettingsStore::Key::LoadBase));
        QVERIFY(!m_fx->settings->stored(SettingsStore::Key::AutoSave));
    }

    void optionsDialogBrowse_data()
    {
        QTest::addColumn<bool>("withBase");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("base folder") << true << false;
        QTest::newRow("folder without a base") << false << false;
        QTest::newRow("cancelled") << false << true;
    }

    void optionsDialogBrowse()
    {
        QFETCH(bool, withBase);
        QFETCH(bool, cancel);
        // Three cases: a folder with a base fills the field with the path plus '/'; a folder
        // without one clears the field and shows an error message; cancelling leaves the earlier
        // text.
        const QString folder = m_fx->path(QStringLiteral("knihovna"));
        if (withBase)
            TestBases::write(folder, {});
        else
            QVERIFY(QDir().mkpath(folder));
        frmNastaveni dialog(*m_fx->shell);
        auto *loadBase = dialog.findChild<QLineEdit *>(QStringLiteral("txtLoadBase"));
        loadBase->setText(QStringLiteral("/předtím"));
        // An empty answer stands for the user closing the folder picker without choosing.
        m_fx->dialogs.answerFolder(cancel ? std::nullopt : std::optional<QString>(folder));
        // The message answer is queued only for the case that shows a message, so cleanup's count
        // catches a message that should not have come.
        if (!withBase && !cancel)
            m_fx->dialogs.answerMessage(DialogService::Answer::Ok);
        dialog.cmdNalistuj();

        // The first dialog shown is always the folder picker, and it must not offer to create a
        // folder.
        QCOMPARE(m_fx->dialogs.shown().first().title, QStringLiteral("Prosím vyberte složku s databází"));
        QVERIFY(!m_fx->dialogs.shown().first().allowCreate);
        if (cancel) {
            QCOMPARE(loadBase->text(), QStringLiteral("/předtím"));
        } else if (withBase) {
            QCOMPARE(loadBase->text(), folder + u'/');
            // A valid base folder shows the picker alone, with no message after it.
            QCOMPARE(m_fx->dialogs.shown().size(), 1);
        } else {
            QVERIFY(loadBase->text().isEmpty());
            QCOMPARE(m_fx->dialogs.last().text, QStringLiteral("Vybraná složka neobsahuje databázi program 'Svazkovna'"));
            QCOMPARE(m_fx->dialogs.last().title, QStringLiteral("Chyba"));
            QCOMPARE(m_fx->dialogs.last().icon, DialogService::Icon::Information);
        }
        // The stored default changes only on OK.
        QVERIFY(!m_fx->settings->stored(SettingsStore::Key::LoadBase));
    }
};

QTEST_MAIN(TestSettings)
#include "test_settings.moc"
