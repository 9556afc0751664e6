/*
 * Exercises the lookup code without windows or network: ISBN check digits, the ISBN-10/ISBN-13
 * twin and the 15-character storage form, and the list of sources read from and written to an INI
 * settings file. It also covers MARC21 records that MarcBuilder builds, MarcRecord decodes and
 * Marc21Mapping maps to items, Open Library JSON answers, and BookFill deciding which found items
 * an empty book record can keep. Most checks are data-driven: a _data slot lists rows, and the
 * matching slot fetches each row and compares one result. MARC checks go through mapped(), which
 * encodes to ISO 2709 and decodes again before mapping.
 */
#include "core/items/ItemNames.h"
#include "core/lookup/BookFill.h"
#include "core/lookup/Isbn.h"
#include "core/lookup/LookupSources.h"
#include "core/lookup/Marc21Mapping.h"
#include "core/lookup/MarcRecord.h"
#include "core/lookup/OpenLibraryAnswer.h"
#include "core/settings/SettingsStore.h"
#include "core/storage/DeletionMark.h"

#include "MarcBuilder.h"
#include "TestSupport.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The window-free half of the ISBN lookup: check digits, the sources kept in
// the settings, MARC21 records and Open Library answers mapped to items.
class TestLookup : public QObject {
    Q_OBJECT

private:
    // Round-trips the builder's record through ISO 2709 bytes and maps it with the source label
    // SKC. A decode failure ends the whole test program through qFatal instead of failing one
    // check.
    static FoundBook mapped(const MarcBuilder &builder)
    {
        MarcRecord record;
        QString error;
        if (!MarcRecord::fromIso2709(builder.iso2709(), &record, &error))
            qFatal("record not decoded: %s", qPrintable(error));
        return Marc21Mapping::map(record, QStringLiteral("SKC"));
    }

private Q_SLOTS:
    void checkDigits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        // Worked check for this row: the digits weighted 10 down to 1 give
        // 80+0+16+0+24+0+16+21+14+5 = 176 = 16·11, so the number is valid. A final 6 gives 177 and
        // fails.
        QTest::newRow("isbn-10")                 << QStringLiteral("8020404775")         << true;
        QTest::newRow("isbn-10 hyphens")         << QStringLiteral("80-204-0477-5")      << true;
        // X counts as 10 and only in the last place. The digits 0,8,0,4,4,2,9,5,7 weighted 10 to 2
        // give 199, and X·1 brings the sum to 209 = 19·11. Hyphens, blanks and a small x are
        // accepted.
        QTest::newRow("isbn-10 X")               << QStringLiteral("0-8044-2957-X")      << true;
        QTest::newRow("isbn-10 small x, blanks") << QStringLiteral(" 0 8044 2957 x ")   << true;
        QTest::newRow("isbn-10 wrong check")     << QStringLiteral("80-204-0477-6")      << false;
        QTest::newRow("X not last")              << QStringLiteral("0-8044-295X-7")      << false;
        // ISBN-13 weights alternate 1 and 3. The first twelve digits 978802040477 sum to 120, so
        // only a check digit of 0 passes. A final 5 (sum 125) or 2 (sum 122) fails, and X is never
        // allowed.
        QTest::newRow("isbn-13")                 << QStringLiteral("9788020404775")      << false;
        QTest::newRow("isbn-13 valid")           << QStringLiteral("978-80-204-0477-0")  << true;
        QTest::newRow("isbn-13 X")               << QStringLiteral("978802040477X")      << false;
        QTest::newRow("isbn-13 wrong check")     << QStringLiteral("978-80-204-0477-2")  << false;
        // Twelve and eleven digits match neither length, whatever their sum.
        QTest::newRow("twelve digits")           << QStringLiteral("978802040477")       << false;
        QTest::newRow("eleven digits")           << QStringLiteral("80204047750")        << false;
        // A letter O stands where a zero belongs.
        QTest::newRow("letters")                 << QStringLiteral("80-2O4-0477-6")      << false;
        QTest::newRow("empty")                   << QString()                            << false;
        QTest::newRow("other script digits")     << QStringLiteral("٨٠٢٠٤٠٤٧٧٦")         << false;
    }
    void checkDigits()
    {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QCOMPARE(Isbn::isValid(typed), valid);
    }

    void twinAndStorage()
    {
        // The twin is bare digits. An ISBN-10 gains the 978 prefix and a new check digit. An
        // ISBN-13 starting with 978 loses the prefix and gets an ISBN-10 check digit again, so 0
        // becomes 5 here.
        QCOMPARE(Isbn::twin(QStringLiteral("80-204-0477-5")), QStringLiteral("9788020404770"));
        QCOMPARE(Isbn::twin(QStringLiteral("978-80-204-0477-0")), QStringLiteral("8020404775"));
        QCOMPARE(Isbn::twin(QStringLiteral("0-8044-2957-X")), QStringLiteral("9780804429573"));
        // 979 numbers have no ISBN-10; a wrong number has no twin.
        QCOMPARE(Isbn::twin(QStringLiteral("9791032305690")), QString());
        QCOMPARE(Isbn::twin(QStringLiteral("80-204-0477-6")), QString());
        // A hyphenated ISBN-13 (17) does not fit 15 characters: bare digits.
        QCOMPARE(Isbn::forStorage(QStringLiteral("978-80-204-0477-0")), QStringLiteral("9788020404770"));
        // A hyphenated ISBN-10 has 13 characters and fits, so it is stored as typed.
        QCOMPARE(Isbn::forStorage(QStringLiteral("80-204-0477-5")), QStringLiteral("80-204-0477-5"));
        // Nineteen digits exceed the field even without hyphens, so nothing is stored.
        QCOMPARE(Isbn::forStorage(QStringLiteral("1234567890123456789")), QString());
    }

    void sourcesSeededSavedAndDamaged()
    {
        // A fresh INI file in a temporary folder holds no list, so loading gives the three seeded
        // sources.
        QTemporaryDir dir;
        SettingsStore settings(std::make_unique<QSettings>(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat));
        const QList<LookupSource> seeded = LookupSources::load(settings);
        QCOMPARE(seeded.size(), 3);
        QCOMPARE(seeded.at(0).host, QStringLiteral("aleph.nkp.cz"));
        QCOMPARE(seeded.at(0).port, 9991);
        QCOMPARE(seeded.at(0).database, QStringLiteral("SKC-UTF"));
        QCOMPARE(seeded.at(1).database, QStringLiteral("NKC-UTF"));
        QCOMPARE(seeded.at(2).kind, LookupSource::Kind::OpenLibrary);

        QList<LookupSource> edited = seeded;
        // Open Library moves to the front. Index 1 is then the first seeded catalogue, and
        // switching it off leaves two enabled sources for chosen().
        edited.move(2, 0);
        edited[1].enabled = false;
        LookupSources::save(settings, edited);
        QCOMPARE(LookupSources::load(settings), edited);
        QCOMPARE(LookupSources::chosen(edited).size(), 2);
        // Given a name, chosen() narrows the result to a single source.
        QCOMPARE(LookupSources::chosen(edited, QStringLiteral("souborný katalog čr")).size(), 1);

        // A list emptied by the user stays empty; a damaged entry is left out.
        LookupSources::save(settings, {});
        QVERIFY(LookupSources::load(settings).isEmpty());
        // The seeded list is rewritten at entries 1 to 3 in seeded order. Entry 1 then gets an
        // unknown kind and entry 3 a host holding slashes, and only entry 2 survives the load;
        // each damaged entry drops only itself.
        LookupSources::save(settings, seeded);
        // (The entries of a settings array count from 1.)
        settings.settings().setValue(QStringLiteral("Lookup/Sources/1/Kind"), QStringLiteral("gopher"));
        settings.settings().setValue(QStringLiteral("Lookup/Sources/3/Host"), QStringLiteral("evil/../path"));
        const QList<LookupSource> kept = LookupSources::load(settings);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.first().database, QStringLiteral("NKC-UTF"));
    }

    // The sources as the program has always written them into the settings
    // file: a user's stored list reads, and a save writes the same text.
    void sourcesKeepTheirWrittenForm()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("s.ini"));
        // The exact text a save must produce, key by key as shown: kinds written as openlibrary
        // and z3950, an empty Database kept as an empty value, the Seeded flag and the array size.
        const QByteArray written = "[Lookup]\n"
                                   "Seeded=true\n"
                                   "Sources\\1\\Database=\n"
                                   "Sources\\1\\Enabled=false\n"
                                   "Sources\\1\\Host=openlibrary.org\n"
                                   "Sources\\1\\Kind=openlibrary\n"
                                   "Sources\\1\\Name=Open Library\n"
                                   "Sources\\1\\Port=443\n"
                                   "Sources\\2\\Database=SKC-UTF\n"
                                   "Sources\\2\\Enabled=true\n"
                                   "Sources\\2\\Host=aleph.nkp.cz\n"
                                   "Sources\\2\\Kind=z3950\n"
                                   "Sources\\2\\Name=Katalog\n"
                                   "Sources\\2\\Port=9991\n"
                                   "Sources\\size=2\n";
        {
            // The file is written and closed in its own scope before QSettings opens it.
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(written);
        }
        const QList<LookupSource> expected = {
            {QStringLiteral("Open Library"), LookupSource::Kind::OpenLibrary, QStringLiteral("openlibrary.org"), 443,
             QString(), false},
            {QStringLiteral("Katalog"), LookupSource::Kind::Z3950, QStringLiteral("aleph.nkp.cz"), 9991,
             QStringLiteral("SKC-UTF"), true},
        };
        {
            const SettingsStore settings(std::make_unique<QSettings>(file, QSettings::IniFormat));
            QCOMPARE(LookupSources::load(settings), expected);
        }
        // With the file removed, the save starts from nothing, so the comparison covers every line
        // the save writes.
        QFile::remove(file);
        {
            // QSettings writes to disk at the latest when it is destroyed, so this scope ends
            // before the file is read back.
            SettingsStore settings(std::make_unique<QSettings>(file, QSettings::IniFormat));
            LookupSources::save(settings, expected);
        }
        QCOMPARE(TestSupport::readAll(file), written);
    }

    void marcMapsEveryTag()
    {
        MarcBuilder record;
        record.control("001", "nkc20001234567")
            .control("008", "050101s2005    xr a          000 1 cze  ")
            .data("020", "  ", QStringLiteral("a=978-80-7203-123-8 (váz.)|c=Kč 299,00"))
            .data("041", "1 ", QStringLiteral("a=cze|h=eng"))
            .data("100", "1 ", QStringLiteral("a=Čapek, Karel,|d=1890-1938|4=aut"))
            .data("240", "10", QStringLiteral("a=War with the newts.|l=Česky"))
            .data("245", "10", QStringLiteral("a=Válka s mloky :|b=román /|c=Karel Čapek"))
            .data("250", "  ", QStringLiteral("a=1. vyd."))
            .data("264", " 1", QStringLiteral("a=Praha :|b=Academia,|c=[2005?]"))
            .data("300", "  ", QStringLiteral("a=235 s. :|b=il. ;|c=21 cm"))
            .data("490", "1 ", QStringLiteral("a=Klub čtenářů ;|v=sv. 12"))
            .data("655", " 7", QStringLiteral("a=české romány|2=czenas"))
            .data("700", "1 ", QStringLiteral("a=Lada, Josef,|d=1887-1957|4=ill"))
            .data("700", "1 ", QStringLiteral("a=Novák, Jan,|e=překladatel"))
            .data("700", "1 ", QStringLiteral("a=Smith, John,|4=trl"))
            .data("700", "1 ", QStringLiteral("a=Dvořák, Petr,|4=edt"));
        const FoundBook book = mapped(record);
        QCOMPARE(book.source, QStringLiteral("SKC"));
        // Only the digits of subfield a are kept; the hyphens and the (váz.) qualifier are
        // dropped.
        QCOMPARE(book.item(Item::Isbn), QStringLiteral("9788072031238"));
        // Subfields a and b of 245 join with ': ' after their trailing ' :' and ' /' are trimmed.
        // Subfield c is not part of the title.
        QCOMPARE(book.item(Item::Title), QStringLiteral("Válka s mloky: román"));
        // Names turn 'Surname, Given,' into 'Surname Given' and lose the dates in d. The relator
        // in 4 or e picks the item: ill gives illustrator, trl or překladatel gives translator,
        // edt gives editor.
        QCOMPARE(book.item(Item::Author), QStringLiteral("Čapek Karel"));
        QCOMPARE(book.item(Item::Illustrator), QStringLiteral("Lada Josef"));
        // Two translators join with a comma.
        QCOMPARE(book.item(Item::Translator), QStringLiteral("Novák Jan, Smith John"));
        QCOMPARE(book.item(Item::Editor), QStringLiteral("Dvořák Petr"));
        QCOMPARE(book.item(Item::PlaceOfPublication), QStringLiteral("Praha"));
        QCOMPARE(book.item(Item::Publisher), QStringLiteral("Academia"));
        // The bracketed, queried [2005?] still gives its four digits.
        QCOMPARE(book.item(Item::Year), QStringLiteral("2005"));
        QCOMPARE(book.item(Item::Pages), QStringLiteral("235"));
        // The code cze, present in both 041 a and 008, becomes the item text česky.
        QCOMPARE(book.item(Item::Language), QStringLiteral("česky"));
        QCOMPARE(book.item(Item::EditionNumber), QStringLiteral("1. vyd."));
        // Subfields a and v of 490 join with a comma once the trailing ' ;' is trimmed.
        QCOMPARE(book.item(Item::SeriesName), QStringLiteral("Klub čtenářů, sv. 12"));
        // Subfield a of 240 loses its final full stop, and the language in l is not added.
        QCOMPARE(book.item(Item::OriginalTitle), QStringLiteral("War with the newts"));
        // The 655 term české romány maps to the genre Román, and nothing fills Collection.
        QCOMPARE(book.item(Item::Genre), QStringLiteral("Román"));
        QVERIFY(book.item(Item::Collection).isEmpty());
    }

    void marcFallbacks()
    {
        // 260 in place of 264, language and year from 008, 700 without
        // relator as author, 765 original title, 830 series, 650 genre, an
        // unknown language code and no genre that fits.
        MarcBuilder older;
        older.control("008", "990101s1999    xr            000 1 fin  ")
            .data("245", "00", QStringLiteral("a=Sinuhe egyptský."))
            .data("260", "  ", QStringLiteral("a=Praha :|b=Odeon,|c=c1999."))
            .data("650", " 7", QStringLiteral("a=starověký Egypt"))
            .data("650", " 7", QStringLiteral("a=historické romány"))
            .data("700", "1 ", QStringLiteral("a=Waltari, Mika,"))
            .data("765", "0 ", QStringLiteral("t=Sinuhe egyptiläinen"))
            .data("830", " 0", QStringLiteral("a=Světová knihovna"));
        const FoundBook book = mapped(older);
        // The title's closing full stop is trimmed.
        QCOMPARE(book.item(Item::Title), QStringLiteral("Sinuhe egyptský"));
        QCOMPARE(book.item(Item::Author), QStringLiteral("Waltari Mika"));
        QCOMPARE(book.item(Item::Year), QStringLiteral("1999"));
        QCOMPARE(book.item(Item::Publisher), QStringLiteral("Odeon"));
        // The 008 code fin has no Czech name in the mapping, so the item takes the catch-all
        // entry.
        QCOMPARE(book.item(Item::Language), QStringLiteral("- - Jiný jazyk - -"));
        QCOMPARE(book.item(Item::OriginalTitle), QStringLiteral("Sinuhe egyptiläinen"));
        QCOMPARE(book.item(Item::SeriesName), QStringLiteral("Světová knihovna"));
        // The first 650 term fits no genre; the second, historické romány, gives Historický.
        QCOMPARE(book.item(Item::Genre), QStringLiteral("Historický"));

        MarcBuilder bare;
        bare.data("245", "10", QStringLiteral("a=Bez žánru /"))
            .data("650", " 7", QStringLiteral("a=jaderná fyzika"))
            .data("264", " 1", QStringLiteral("a=[Místo vydání není známo] :|b=[nakladatel neznámý],|c=2020"))
            .data("264", " 4", QStringLiteral("c=©2019"));
        const FoundBook plain = mapped(bare);
        QCOMPARE(plain.item(Item::Genre), QString());
        QCOMPARE(plain.item(Item::Year), QStringLiteral("2020"));
        // With neither 008 nor 041 the language stays empty rather than taking the catch-all
        // entry.
        QCOMPARE(plain.item(Item::Language), QString());
    }

    void isbdPunctuation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("slash")      << QStringLiteral("Babička /")     << QStringLiteral("Babička");
        QTest::newRow("colon")      << QStringLiteral("Praha :")       << QStringLiteral("Praha");
        QTest::newRow("semicolon")  << QStringLiteral("Série ;")       << QStringLiteral("Série");
        QTest::newRow("equals")     << QStringLiteral("Název =")       << QStringLiteral("Název");
        QTest::newRow("comma")      << QStringLiteral("Odeon,")        << QStringLiteral("Odeon");
        QTest::newRow("full stop")  << QStringLiteral("Babička.")      << QStringLiteral("Babička");
        // A full stop stays when it ends an initial, an initialism, an abbreviation or an
        // ellipsis. Only the end of the text is trimmed, so inner marks remain.
        QTest::newRow("initial")    << QStringLiteral("Hašek, J.")     << QStringLiteral("Hašek, J.");
        QTest::newRow("initialism") << QStringLiteral("R.U.R. :")      << QStringLiteral("R.U.R.");
        QTest::newRow("abbreviation") << QStringLiteral("2. vyd.")     << QStringLiteral("2. vyd.");
        QTest::newRow("ellipsis")   << QStringLiteral("A pak...")      << QStringLiteral("A pak...");
        QTest::newRow("inner kept") << QStringLiteral("A / B :")       << QStringLiteral("A / B");
    }
    void isbdPunctuation()
    {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        QCOMPARE(Marc21Mapping::trimIsbd(text), trimmed);
    }

    void pagesOfTheExtent_data()
    {
        QTest::addColumn<QString>("extent");
        QTest::addColumn<QString>("pages");
        QTest::newRow("plain")              << QStringLiteral("235 s. :")                    << QStringLiteral("235");
        // These rows expect an unbracketed page count to win over a bracketed one in either order.
        // A bracketed count is used only when it stands alone, and a volume count or a size in cm
        // is never taken as pages.
        QTest::newRow("unnumbered first")   << QStringLiteral("[8] s., 240 s.")              << QStringLiteral("240");
        QTest::newRow("roman then pages")   << QStringLiteral("xii, 240 p. :")               << QStringLiteral("240");
        QTest::newRow("plates after")       << QStringLiteral("240 s., [16] s. obr. příl.") << QStringLiteral("240");
        QTest::newRow("only bracketed")     << QStringLiteral("[96] s.")                     << QStringLiteral("96");
        QTest::newRow("volumes first")      << QStringLiteral("3 sv. (1200 s.)")             << QStringLiteral("1200");
        QTest::newRow("stran")              << QStringLiteral("312 stran")                   << QStringLiteral("312");
        QTest::newRow("pages in English")   << QStringLiteral("vii, 180 pages")              << QStringLiteral("180");
        QTest::newRow("no page count")      << QStringLiteral("1 online zdroj")              << QString();
        QTest::newRow("size is no count")   << QStringLiteral("21 cm")                       << QString();
        // The text is kept even beyond the item's range; BookFill reports it later, as the
        // pages-too-many row below shows.
        QTest::newRow("beyond the field")   << QStringLiteral("99999 s.")                    << QStringLiteral("99999");
    }
    void pagesOfTheExtent()
    {
        QFETCH(QString, extent);
        QFETCH(QString, pages);
        QCOMPARE(Marc21Mapping::pagesText(extent), pages);
        MarcBuilder record;
        // The same extent inside a full 300 field with a size subfield must give the same pages
        // through the whole mapping.
        record.data("300", "  ", QStringLiteral("a=") + extent + QStringLiteral("|c=21 cm"));
        QCOMPARE(mapped(record).item(Item::Pages), pages);
    }

    void fillReportsWhatTheFieldsCannotKeep_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("found");
        QTest::addColumn<QString>("stored"); // empty: not filled
        QTest::addColumn<QString>("note");   // the start of the one note, empty: none
        // 32767 is the largest qint16 and fits. 99999 is refused with a note rather than clamped.
        QTest::newRow("pages fit")       << int(Item::Pages) << QStringLiteral("32767") << QStringLiteral("32767") << QString();
        QTest::newRow("pages too many")  << int(Item::Pages) << QStringLiteral("99999") << QString()
                                         << QStringLiteral("Počet stran „99999“ je mimo rozsah položky (0 až 32767)");
        QTest::newRow("ISBN too long")   << int(Item::Isbn) << QStringLiteral("978-80-204-0477-0-123") << QString()
                                         << QStringLiteral("ISBN „978-80-204-0477-0-123“ je delší, než položka pojme (15); nevyplněno");
        // A 17-character ISBN-13 is filled as its 13 bare digits without a note, as
        // Isbn::forStorage gives.
        QTest::newRow("ISBN digits")     << int(Item::Isbn) << QStringLiteral("978-80-204-0477-0")
                                         << QStringLiteral("9788020404770") << QString();
        // The change keeps all five characters; the note says the four-character field keeps only
        // 1990.
        QTest::newRow("year cut")        << int(Item::Year) << QStringLiteral("19901") << QStringLiteral("19901")
                                         << QStringLiteral("Rok vydání „19901“ je delší, než položka pojme (4); uloženo jen „1990“");
        // A title equal to the deletion mark, even with trailing blanks, becomes
        // DeletionMark::keptTitle() with a note. A title that only starts with the mark is kept as
        // found.
        QTest::newRow("deletion mark")   << int(Item::Title) << QStringLiteral("##deleted##")
                                         << DeletionMark::keptTitle() << QStringLiteral("Název knihy „##deleted##“");
        QTest::newRow("mark and blanks") << int(Item::Title) << QStringLiteral("##deleted##   ")
                                         << DeletionMark::keptTitle() << QStringLiteral("Název knihy „##deleted##“");
        QTest::newRow("title with mark") << int(Item::Title) << QStringLiteral("##deleted## a jiné")
                                         << QStringLiteral("##deleted## a jiné") << QString();
    }
    void fillReportsWhatTheFieldsCannotKeep()
    {
        QFETCH(int, item);
        QFETCH(QString, found);
        QFETCH(QString, stored);
        QFETCH(QString, note);
        FoundBook book;
        // Only the item under test is set; its enum value indexes the items array.
        book.items[std::size_t(item)] = found;
        QStringList notes;
        // The changes are taken against an empty BookRecord, so a found item becomes a change
        // unless the field cannot keep it.
        const QList<BookFill::Change> changes = BookFill::changes(BookRecord(), book, BookFill::Mode::All, &notes);
        QCOMPARE(changes.size(), stored.isEmpty() ? 0 : 1);
        if (!stored.isEmpty())
            QCOMPARE(changes.first().text, stored);
        QCOMPARE(notes.size(), note.isEmpty() ? 0 : 1);
        if (!note.isEmpty())
            QVERIFY2(notes.first().startsWith(note), qPrintable(notes.first()));
    }

    void booksAwaitingFillingHaveAnIsbnAndNoTitle()
    {
        RecordArray<BookRecord> books;
        // spare() gives a record to fill, and commitSpare() adds it and returns its index, from
        // which the expected list is built.
        const auto add = [&books](const QString &title, const QString &isbn) {
            BookRecord &book = books.spare();
            SetFixed(book.title, title);
            SetFixed(book.isbn, isbn);
            return books.commitSpare();
        };
        add(QStringLiteral("Babička"), QStringLiteral("80-204-0477-5"));
        const int waiting = add(QString(), QStringLiteral("80-204-0477-5"));
        add(QString(), QStringLiteral("80-204-0477-6")); // wrong check digit
        add(QString(), QString());
        // A title of blanks counts as empty, and a valid ISBN-13 qualifies as well as an ISBN-10.
        const int waitingToo = add(QStringLiteral("  "), QStringLiteral("9788072031238"));
        // Only untitled books whose ISBN check digit holds are expected; the titled book, the
        // wrong digit and the empty row are left out.
        QCOMPARE(BookFill::booksAwaitingFilling(books), (QList<int>{waiting, waitingToo}));
    }

    void longTitleIsCutByTheFieldOnly()
    {
        // The mapping keeps the whole text; the field cuts it when stored.
        const QString title = QString(300, u'ž');
        MarcBuilder record;
        record.data("245", "10", QStringLiteral("a=") + title);
        QCOMPARE(mapped(record).item(Item::Title), title);
    }

    void textCodings()
    {
        // UTF-8 without the leader saying so, and MARC-8 (a combining
        // caron before its letter).
        MarcBuilder unmarked;
        // coding(' ') leaves the leader's coding position blank, which MARC21 reads as MARC-8. The
        // UTF-8 text must still decode correctly.
        unmarked.coding(' ').data("245", "10", QStringLiteral("a=Žluťoučký kůň"));
        QCOMPARE(mapped(unmarked).item(Item::Title), QStringLiteral("Žluťoučký kůň"));
        MarcBuilder marc8;
        marc8.coding(' ').data("245", "10", QStringLiteral("a=Capek"));
        QByteArray bytes = marc8.iso2709();
        const qsizetype at = bytes.indexOf("Capek");
        bytes.insert(at, '\xe9'); // MARC-8 caron, before the letter it marks
        // The lengths in the leader and the directory grow by the one byte.
        bytes.replace(0, 5, QByteArray::number(bytes.size()).rightJustified(5, '0'));
        // The directory follows the 24-byte leader, and each entry holds a 3-byte tag, a 4-byte
        // length and a 5-byte start, so the first entry's length sits at offset 27. The record has
        // one field, so no start position moves.
        const qsizetype entry = 24 + 3;
        const int fieldLength = bytes.mid(entry, 4).toInt() + 1;
        bytes.replace(entry, 4, QByteArray::number(fieldLength).rightJustified(4, '0'));
        MarcRecord record;
        QString error;
        QVERIFY2(MarcRecord::fromIso2709(bytes, &record, &error), qPrintable(error));
        // The decoder may give C followed by a combining caron; NFC composes them into Č before
        // the comparison. An empty source label is passed.
        QCOMPARE(Marc21Mapping::map(record, {}).item(Item::Title).normalized(QString::NormalizationForm_C),
                 QStringLiteral("Čapek"));
    }

    void damagedMarcIsRefused()
    {
        MarcRecord record;
        QString error;
        // Ten bytes are shorter than the 24-byte leader, and forty x's carry no numeric length.
        // Both are refused, and the first must give a reason.
        QVERIFY(!MarcRecord::fromIso2709(QByteArray("00010nam  "), &record, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!MarcRecord::fromIso2709(QByteArray(40, 'x'), &record, &error));
    }

    void openLibraryAnswer()
    {
        const QByteArray json = R"({"ISBN:9780140328721": {
            "title": "Fantastic Mr. Fox", "subtitle": "a story",
            "authors": [{"url": "x", "name": "Roald Dahl"}],
            "publishers": [{"name": "Puffin"}], "publish_places": [{"name": "New York"}],
            "publish_date": "October 1, 1988", "number_of_pages": 96,
            "identifiers": {"isbn_10": ["0140328726"], "isbn_13": ["978-0-14-032872-1"]},
            "subjects": [{"name": "Foxes"}, {"name": "Humor"}]}})";
        QList<FoundBook> books;
        QString error;
        // Title and subtitle join with ': ', the author name is turned surname first, the year is
        // cut from the free-form date, and the integer page count becomes text.
        QVERIFY(OpenLibraryAnswer::parse(json, QStringLiteral("OL"), &books, &error));
        QCOMPARE(books.size(), 1);
        const FoundBook &book = books.first();
        QCOMPARE(book.source, QStringLiteral("OL"));
        QCOMPARE(book.item(Item::Title), QStringLiteral("Fantastic Mr. Fox: a story"));
        QCOMPARE(book.item(Item::Author), QStringLiteral("Dahl Roald"));
        QCOMPARE(book.item(Item::Publisher), QStringLiteral("Puffin"));
        QCOMPARE(book.item(Item::PlaceOfPublication), QStringLiteral("New York"));
        QCOMPARE(book.item(Item::Year), QStringLiteral("1988"));
        QCOMPARE(book.item(Item::Pages), QStringLiteral("96"));
        // The expected value is the 13 bare digits, matching both the answer's key and its
        // hyphenated isbn_13.
        QCOMPARE(book.item(Item::Isbn), QStringLiteral("9780140328721"));
        // Of the two subjects, Humor becomes the genre and Foxes gives none.
        QCOMPARE(book.item(Item::Genre), QStringLiteral("Humor"));

        // Not found: an empty object. Not JSON: a Czech reason.
        QVERIFY(OpenLibraryAnswer::parse("{}", QStringLiteral("OL"), &books, &error));
        QVERIFY(books.isEmpty());
        QVERIFY(!OpenLibraryAnswer::parse("<html>", QStringLiteral("OL"), &books, &error));
        QVERIFY(!error.isEmpty());
        // The request path carries the ISBN without hyphens.
        QCOMPARE(OpenLibraryAnswer::requestPath(QStringLiteral("80-204-0477-5")),
                 QStringLiteral("/api/books?bibkeys=ISBN:8020404775&format=json&jscmd=data"));
    }
};

QTEST_GUILESS_MAIN(TestLookup)
#include "test_lookup.moc"
