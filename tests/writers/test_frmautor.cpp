#include "TestSupport.h"
#include "WriterFixture.h"

#include "books/frmKniha.h"
#include "books/frmObrazek.h"
#include "books/frmSeznam.h"
#include "shell/ProgressReporter.h"
#include "shell/RecordListModel.h"
#include "shell/ScreenMetrics.h"
#include "shell/ScriptedDialogService.h"
#include "shell/SettingsStore.h"
#include "shell/Shell.h"
#include "shell/ToolWindows.h"
#include "storage/AppState.h"
#include "writers/frmAutor.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <memory>
#include <numeric>

using namespace WriterFixture;
using Answer = DialogService::Answer;
using Icon = DialogService::Icon;
using Buttons = DialogService::Buttons;
using Kind = ScriptedDialogService::Kind;

namespace {

// One program run: a base in a temporary folder, the dialogs answered from
// a script, and the writer window as the shell creates it.
struct Run {
    QTemporaryDir dir;
    AppState state;
    ScriptedDialogService dialogs;
    SettingsStore settings{std::make_unique<QSettings>(dir.filePath(QStringLiteral("settings.ini")),
                                                       QSettings::IniFormat)};
    Shell shell{state, dialogs, settings};

    Run()
    {
        state.base.folder = dir.path() + u'/';
        state.base.isOpen = true;
        state.options.AutoClose = 0;
    }

    frmAutor *window() { return shell.windows().autor(); }
    BaseState &base() { return state.base; }
    WriterRecord &writer(int index) { return state.base.writers[index]; }
    QString photoFolder() const { return dir.path() + QStringLiteral("/WritersImages/"); }

    // As a load leaves the window: every writer listed, the first one shown.
    void listWriters()
    {
        QVector<int> records(base().writers.count());
        std::iota(records.begin(), records.end(), 0);
        window()->setWriterRows(records);
        window()->selectFirstWriter();
        window()->ShowWriter();
    }

    void pick(const QString &name)
    {
        RecordListModel *model = window()->writerModel();
        for (int row = 0; row < model->count(); ++row) {
            if (model->textAt(row) == name) {
                window()->writerList()->setCurrentIndex(model->index(row));
                window()->nameBox()->setText(name);
                window()->ShowWriter();
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no writer row %1 among %2").arg(name, rowTexts().join(u'|'))));
    }

    QStringList rowTexts()
    {
        QStringList texts;
        for (int row = 0; row < window()->writerModel()->count(); ++row)
            texts.append(window()->writerModel()->textAt(row));
        return texts;
    }

    QStringList titleTexts()
    {
        QStringList texts;
        QTreeWidget *titles = window()->titleList();
        for (int i = 0; i < titles->topLevelItemCount(); ++i)
            texts.append(titles->topLevelItem(i)->text(0));
        return texts;
    }

    void selectTitle(const QString &text)
    {
        QTreeWidget *titles = window()->titleList();
        for (int i = 0; i < titles->topLevelItemCount(); ++i) {
            if (titles->topLevelItem(i)->text(0) == text) {
                titles->setCurrentItem(titles->topLevelItem(i));
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no title %1").arg(text)));
    }

    template <typename T>
    T *control(const char *name)
    {
        T *found = window()->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

    void writePicture(const QString &path, QColor color = Qt::red)
    {
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(color);
        QVERIFY(picture.save(path, "PNG"));
    }
};

} // namespace

class TestFrmAutor final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Run> m_run;

    void expectMessage(const ScriptedDialogService::Shown &shown, const QString &text, const QString &title,
                       Icon icon, Buttons buttons = Buttons::Ok)
    {
        QCOMPARE(shown.kind, Kind::Message);
        QCOMPARE(shown.text, text);
        QCOMPARE(shown.title, title);
        QCOMPARE(shown.icon, icon);
        QCOMPARE(shown.buttons, buttons);
    }

private Q_SLOTS:
    void initTestCase() { ScreenMetrics::setOverride({1280, 1024}, 96); }
    void init() { m_run = std::make_unique<Run>(); }
    void cleanup()
    {
        QCOMPARE(m_run->dialogs.pendingAnswers(), 0);
        m_run.reset();
    }

    // --- adding and deleting writers ---------------------------------------

    void addWriter_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("deletedInMemory");
        QTest::addColumn<bool>("duplicate");

        QTest::newRow("cancel") << true << QString() << false << false;
        QTest::newRow("empty") << false << QString() << false << false;
        QTest::newRow("other case, Czech letters") << false << QStringLiteral("ČAPEK kAREL") << false << true;
        QTest::newRow("deleted mark while a deleted writer is in memory")
            << false << QStringLiteral("##deleted##") << true << true;
        QTest::newRow("new name") << false << QStringLiteral("Erben Karel Jaromír") << false << false;
    }

    void addWriter()
    {
        QFETCH(bool, cancel);
        QFETCH(QString, answer);
        QFETCH(bool, deletedInMemory);
        QFETCH(bool, duplicate);
        Run &run = *m_run;
        addStoredWriter(run.base(), QStringLiteral("Čapek Karel"));
        addStoredWriter(run.base(), QStringLiteral("Neruda Jan"));
        run.listWriters();
        if (deletedInMemory) {
            run.pick(QStringLiteral("Neruda Jan"));
            run.window()->DeleteWriter();
            run.state.BaseModified = false;
        }
        const int rowsBefore = run.window()->writerRowCount();
        const int recordsBefore = run.base().writers.count();

        run.dialogs.answerInput(cancel ? std::nullopt : std::optional<QString>(answer));
        if (duplicate)
            run.dialogs.answerMessage(Answer::Ok);
        run.window()->AddWriter(QStringLiteral("Návrh"));

        const auto &shown = run.dialogs.shown();
        QCOMPARE(shown.first().kind, Kind::Input);
        QCOMPARE(shown.first().text, QStringLiteral("Napište prosím jméno nového autora:"));
        QCOMPARE(shown.first().title, QStringLiteral("Přidat autora"));
        QCOMPARE(shown.first().proposed, QStringLiteral("Návrh"));
        const bool added = !cancel && !answer.isEmpty() && !duplicate;
        if (duplicate)
            expectMessage(shown.last(), QStringLiteral("Uvedený autor se již v seznamu nachází..."),
                          QStringLiteral("Nový autor"), Icon::Information);
        else
            QCOMPARE(shown.size(), 1);
        QCOMPARE(run.window()->writerRowCount(), rowsBefore + (added ? 1 : 0));
        QCOMPARE(run.base().writers.count(), recordsBefore + (added ? 1 : 0));
        QCOMPARE(run.state.BaseModified, added);
        if (added) {
            QCOMPARE(run.window()->nameBox()->text(), answer);
            QCOMPARE(run.window()->selectedWriter(), recordsBefore);
        }
    }

    void addedWriterGetsItsTitlesAndLongNamesShowWhole()
    {
        Run &run = *m_run;
        addBook(run.base(), QStringLiteral("Povídky malostranské"), QStringLiteral("Neruda Jan"));
        addBook(run.base(), QStringLiteral("Balady a romance"), QStringLiteral("NERUDA JAN"));
        addBook(run.base(), QStringLiteral("Válka s mloky"), QStringLiteral("Čapek Karel"));
        run.listWriters();
        run.dialogs.answerInput(QStringLiteral("Neruda Jan"));
        run.window()->AddWriter({});
        QCOMPARE(run.titleTexts(), (QStringList{QStringLiteral("Povídky malostranské"), QStringLiteral("Balady a romance")}));
        QCOMPARE(run.window()->titleList()->currentItem(), nullptr); // the fill selects nothing

        // A name longer than the field is stored cut; its row shows it whole.
        const QString longName = QStringLiteral("Vítězslav Nezval, básník a dramatik");
        run.dialogs.answerInput(longName);
        run.window()->AddWriter({});
        QCOMPARE(CleanFixed(run.writer(1).name), longName.left(30));
        QVERIFY(run.rowTexts().contains(longName));
        QCOMPARE(run.window()->nameBox()->text(), longName);
    }

    void deleteWriter_data()
    {
        QTest::addColumn<int>("noQuery");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deleted");

        QTest::newRow("no question") << 0 << -1 << true;
        QTest::newRow("asked, yes") << 1 << int(Answer::Yes) << true;
        QTest::newRow("asked, no") << 1 << int(Answer::No) << false;
    }

    void deleteWriter()
    {
        QFETCH(int, noQuery);
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        Run &run = *m_run;
        run.state.options.NoQuery = qint16(noQuery);
        addStoredWriter(run.base(), QStringLiteral("Žák Jaroslav"));
        addStoredWriter(run.base(), QStringLiteral("Čapek Karel"));
        addStoredWriter(run.base(), QStringLiteral("Hašek Jaroslav"));
        run.listWriters();
        run.pick(QStringLiteral("Žák Jaroslav"));
        if (answer >= 0)
            run.dialogs.answerMessage(Answer(answer));
        run.window()->DeleteWriter();

        if (noQuery == 1)
            expectMessage(run.dialogs.last(), QStringLiteral("Opravdu si přejete smazat vybraného autora?"),
                          QStringLiteral("Smazat"), Icon::Question, Buttons::YesNo);
        else
            QVERIFY(run.dialogs.shown().isEmpty());
        QCOMPARE(isDeleted(run.writer(0)), deleted);
        QCOMPARE(run.state.BaseModified, deleted);
        if (deleted) {
            QCOMPARE(run.rowTexts(), (QStringList{QStringLiteral("Čapek Karel"), QStringLiteral("Hašek Jaroslav")}));
            QCOMPARE(run.window()->nameBox()->text(), QStringLiteral("Čapek Karel"));
            QCOMPARE(run.window()->selectedWriter(), 1);
        } else {
            QCOMPARE(run.window()->nameBox()->text(), QStringLiteral("Žák Jaroslav"));
        }
    }

    void deletingTheOnlyWriterLeavesNothingToEdit()
    {
        Run &run = *m_run;
        addStoredWriter(run.base(), QStringLiteral("Jediný"));
        SetFixed(run.writer(0).lifeDates, u"1900");
        run.listWriters();
        run.window()->DeleteWriter();
        QCOMPARE(run.window()->writerRowCount(), 0);
        QCOMPARE(run.window()->nameBox()->text(), QString());
        QCOMPARE(run.control<QLineEdit>("txtDatumNarozeni")->text(), QString());

        const WriterRecord before = run.writer(0);
        run.control<QLineEdit>("txtDatumNarozeni")->setText(QStringLiteral("1800–1850"));
        run.control<QPlainTextEdit>("txtText")->setPlainText(QStringLiteral("poznámka"));
        QVERIFY(run.writer(0) == before);
        run.window()->DeleteWriter(); // nothing left to delete
        QVERIFY(run.dialogs.shown().isEmpty());
    }

    // --- showing and editing ---------------------------------------------

    void lifeDatesAndNoteAsStoredAndEditedWithoutModifiedFlag()
    {
        Run &run = *m_run;
        addStoredWriter(run.base(), QStringLiteral("Mácha Karel Hynek"));
        auto &dates = run.writer(0).lifeDates.bytes;
        std::fill(dates.begin(), dates.end(), '\0');
        std::memcpy(dates.data(), "1810 - 1836  \0skryto", 20);
        SetFixed(run.writer(0).note, u"Máj\r\nbyl pozdní večer");
        run.listWriters();

        QLineEdit *datesBox = run.control<QLineEdit>("txtDatumNarozeni");
        QPlainTextEdit *noteBox = run.control<QPlainTextEdit>("txtText");
        QCOMPARE(datesBox->text(), QStringLiteral("1810 - 1836  "));
        QCOMPARE(noteBox->toPlainText().left(20), QStringLiteral("Máj\nbyl pozdní večer"));
        QCOMPARE(noteBox->toPlainText().size(), 1023); // the blanks that pad the field stay
        // Showing stores nothing back: the text after the NUL stays.
        QCOMPARE(QByteArrayView(dates.data() + 14, 6), QByteArrayView("skryto"));

        datesBox->setText(QStringLiteral("1810–1836"));
        noteBox->setPlainText(QStringLiteral("První řádek\nDruhý"));
        QCOMPARE(CleanFixed(run.writer(0).lifeDates), QStringLiteral("1810–1836"));
        QCOMPARE(CleanFixed(run.writer(0).note), QStringLiteral("První řádek\r\nDruhý"));
        QVERIFY(!run.state.BaseModified);

        noteBox->setPlainText(QString(1100, u'x'));
        QCOMPARE(noteBox->toPlainText().size(), 1024);
    }

    void writerPanelAndWindowSize()
    {
        Run &run = *m_run;
        addStoredWriter(run.base(), QStringLiteral("A"));
        addStoredWriter(run.base(), QStringLiteral("B"));
        run.listWriters();
        frmAutor *window = run.window();
        QCOMPARE(window->panelHeightTwips(), frmAutor::PanelCollapsedTwips);
        run.control<QToolButton>("cmdRamec")->click();
        QCOMPARE(window->panelHeightTwips(), frmAutor::PanelExpandedTwips);
        QCOMPARE(run.control<QWidget>("picRamec")->height(), ScreenMetrics::toPixels(3615));

        // A pick keeps the panel open unless the option closes pick lists.
        QTreeView *list = window->writerList();
        Q_EMIT list->clicked(window->writerModel()->index(1));
        QCOMPARE(window->nameBox()->text(), QStringLiteral("B"));
        QCOMPARE(window->panelHeightTwips(), frmAutor::PanelExpandedTwips);
        run.state.options.AutoClose = 1;
        Q_EMIT list->clicked(window->writerModel()->index(0));
        QCOMPARE(window->nameBox()->text(), QStringLiteral("A"));
        QCOMPARE(window->panelHeightTwips(), frmAutor::PanelCollapsedTwips);

        window->show();
        window->resizeTwips(6000, 1000);
        QTRY_COMPARE(window->widthTwips(), frmAutor::WidthTwips);
        QTRY_COMPARE(window->height(), ScreenMetrics::toPixels(frmAutor::MinHeightTwips));
        window->resizeTwips(3000, 9000);
        QTRY_COMPARE(window->heightTwips(), 9000);
        QCOMPARE(window->widthTwips(), frmAutor::WidthTwips);
        QCOMPARE(window->closeButton()->x(), window->width() - ScreenMetrics::toPixels(400));
    }

    // --- the update from the books ---------------------------------------

    void updateTwiceReportsNothingTheSecondTime()
    {
        Run &run = *m_run;
        addBook(run.base(), QStringLiteral("Babička"), QStringLiteral("Němcová Božena"));
        addBook(run.base(), QStringLiteral("R.U.R."), QStringLiteral("Čapek Karel"));
        addBook(run.base(), QStringLiteral("Krakatit"), QStringLiteral("čapek karel"));
        addDeletedBook(run.base(), QStringLiteral("Smazaná"), QStringLiteral("Jen Smazaný"));
        addStoredWriter(run.base(), QStringLiteral("ČAPEK KAREL"));
        run.listWriters();

        run.dialogs.answerMessage(Answer::Ok);
        run.window()->updateFromBooks();
        expectMessage(run.dialogs.last(), QStringLiteral("Celkem přidáno 1 autorů"),
                      QStringLiteral("Aktualizace dokončena"), Icon::Information);
        QVERIFY(run.state.BaseModified);
        QVERIFY(!run.shell.progress().isActive());
        QCOMPARE(run.rowTexts(), (QStringList{QStringLiteral("ČAPEK KAREL"), QStringLiteral("Němcová Božena")}));
        // The last author processed is selected and shown.
        QCOMPARE(run.window()->nameBox()->text(), QStringLiteral("Němcová Božena"));
        QCOMPARE(run.titleTexts(), QStringList{QStringLiteral("Babička")});
        QCOMPARE(usedSlots(run.writer(0)), (QStringList{QStringLiteral("R.U.R."), QStringLiteral("Krakatit")}));

        run.state.BaseModified = false;
        run.dialogs.answerMessage(Answer::Ok);
        run.window()->updateFromBooks();
        expectMessage(run.dialogs.last(), QStringLiteral("Celkem přidáno 0 autorů"),
                      QStringLiteral("Aktualizace dokončena"), Icon::Information);
        QCOMPARE(run.base().writers.count(), 2);
        QVERIFY(run.state.BaseModified);
    }

    void manyAuthorsAskFirst_data()
    {
        QTest::addColumn<int>("authors");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("answer");

        QTest::newRow("250 entries") << 249 << false << -1;
        QTest::newRow("251 entries, cancel") << 250 << true << int(Answer::Cancel);
        QTest::newRow("251 entries, ok") << 250 << true << int(Answer::Ok);
    }

    void manyAuthorsAskFirst()
    {
        QFETCH(int, authors);
        QFETCH(bool, asked);
        QFETCH(int, answer);
        Run &run = *m_run;
        for (int i = 0; i < authors; ++i)
            addBook(run.base(), QStringLiteral("Kniha"), QStringLiteral("Autor %1").arg(i, 3, 10, QLatin1Char('0')));
        run.listWriters();
        run.shell.windows().seznam()->MakeAuthorIndex();
        QCOMPARE(run.shell.windows().seznam()->authorSelector()->count(), authors + 1);

        if (asked)
            run.dialogs.answerMessage(Answer(answer));
        const bool goesOn = !asked || Answer(answer) == Answer::Ok;
        if (goesOn)
            run.dialogs.answerMessage(Answer::Ok);
        run.window()->UpdateWritersFromBooks();

        if (asked)
            expectMessage(run.dialogs.shown().first(),
                          QStringLiteral("Databáze obsahuje velký počet autorů. Akce bude pravděpodobně trvat poněkud "
                                         "déle. Pokračovat?"),
                          QStringLiteral("Upozornění"), Icon::None, Buttons::OkCancel);
        QCOMPARE(run.dialogs.shown().size(), (asked ? 1 : 0) + (goesOn ? 1 : 0));
        QCOMPARE(run.window()->writerRowCount(), goesOn ? authors : 0);
        QCOMPARE(run.state.BaseModified, goesOn);
        QVERIFY(!run.shell.progress().isActive());
    }

    // --- titles -------------------------------------------------------------

    void titlesAddDeleteRenameReuseSlots()
    {
        Run &run = *m_run;
        addStoredWriter(run.base(), QStringLiteral("Hrabal Bohumil"),
                        {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QString(),
                         QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("g"), QString()});
        run.listWriters();
        QCOMPARE(run.window()->titleList()->currentItem()->text(0), QStringLiteral("a"));

        run.dialogs.answerInput(QStringLiteral("Něžný barbar"));
        run.window()->cmdPridat();
        QCOMPARE(run.dialogs.last().text, QStringLiteral("Napište jméno knihy:"));
        QCOMPARE(run.dialogs.last().title, QStringLiteral("Přidat knihu"));
        QCOMPARE(CleanFixed(run.writer(0).books[3]), QStringLiteral("Něžný barbar"));
        QCOMPARE(run.titleTexts().last(), QStringLiteral("Něžný barbar")); // added at the end of the list

        run.dialogs.answerInput(QString());
        run.window()->cmdPridat(); // an empty name adds nothing
        QCOMPARE(CleanFixed(run.writer(0).books[7]), QString());

        run.selectTitle(QStringLiteral("Něžný barbar"));
        run.window()->cmdDelete();
        QVERIFY(!run.titleTexts().contains(QStringLiteral("Něžný barbar")));
        QCOMPARE(CleanFixed(run.writer(0).books[3]), QString());
        run.dialogs.answerInput(QStringLiteral("Harlekýnovy milióny"));
        run.window()->cmdPridat();
        QCOMPARE(CleanFixed(run.writer(0).books[3]), QStringLiteral("Harlekýnovy milióny"));

        run.selectTitle(QStringLiteral("e"));
        run.window()->titleList()->currentItem()->setText(0, QStringLiteral("Postřižiny"));
        QCOMPARE(CleanFixed(run.writer(0).books[4]), QStringLiteral("Postřižiny"));
        QVERIFY(!run.state.BaseModified);

        // Shown again, the list is in slot order.
        run.window()->ShowWriter();
        QCOMPARE(run.titleTexts(),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                              QStringLiteral("Harlekýnovy milióny"), QStringLiteral("Postřižiny"), QStringLiteral("f"),
                              QStringLiteral("g")}));
    }

    void fullTitleListAndRefresh()
    {
        Run &run = *m_run;
        QStringList titles;
        for (int i = 0; i < 100; ++i)
            titles.append(QStringLiteral("Titul %1").arg(i));
        addStoredWriter(run.base(), QStringLiteral("Plný"), titles);
        addBook(run.base(), QStringLiteral("Nový"), QStringLiteral("Plný"));
        run.listWriters();
        run.dialogs.answerInput(QStringLiteral("Ruční"));
        run.window()->cmdPridat();
        QCOMPARE(run.titleTexts().size(), 100);
        QCOMPARE(CleanFixed(run.writer(0).books[100]), QString());

        run.dialogs.answerMessage(Answer::Ok);
        run.window()->refreshTitles();
        expectMessage(run.dialogs.last(), QStringLiteral("Ok"), QStringLiteral("Aktualizace"), Icon::Information);
        QCOMPARE(run.titleTexts().size(), 100);
    }

    void findTheBookOfATitle_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("found");

        QTest::newRow("title in other case") << QStringLiteral("Němcová Božena") << QStringLiteral("BABIČKA") << true;
        QTest::newRow("writer typed in other case") << QStringLiteral("němcová božena") << QStringLiteral("Babička")
                                                    << false;
        QTest::newRow("no such book") << QStringLiteral("Němcová Božena") << QStringLiteral("Pohádky") << false;
    }

    void findTheBookOfATitle()
    {
        QFETCH(QString, writer);
        QFETCH(QString, title);
        QFETCH(bool, found);
        Run &run = *m_run;
        addBook(run.base(), QStringLiteral("Babička"), QStringLiteral("Němcová Božena"));
        addBook(run.base(), QStringLiteral("Babička"), QStringLiteral("Neruda Jan"));
        addBook(run.base(), QStringLiteral("babička"), QStringLiteral("Němcová Božena"));
        addBook(run.base(), QStringLiteral("Divá Bára"), QStringLiteral("Němcová Božena"));
        addStoredWriter(run.base(), writer, {title});
        run.listWriters();
        frmSeznam *bookList = run.shell.windows().seznam();
        bookList->MakeAuthorIndex();
        bookList->authorSelector()->setCurrentIndex(2);

        if (!found)
            run.dialogs.answerMessage(Answer::Ok);
        run.window()->cmdZobrazKnihu();
        QCOMPARE(bookList->authorSelector()->currentIndex(), 0);
        const QAbstractItemModel *rows = bookList->list()->model();
        QCOMPARE(rows->rowCount(), 4);
        if (!found) {
            expectMessage(run.dialogs.last(), QStringLiteral("Kniha nebyla nalezena..."), QStringLiteral("Nenalezeno"),
                          Icon::Information);
            return;
        }
        QVERIFY(run.dialogs.shown().isEmpty());
        // Both of her Babička books match; the later row in the list wins.
        int lastMatch = -1;
        for (int row = 0; row < rows->rowCount(); ++row) {
            const int record = rows->index(row, 0).data(Qt::UserRole).toInt();
            if (record == 0 || record == 2)
                lastMatch = row;
        }
        QCOMPARE(bookList->list()->currentIndex().row(), lastMatch);
    }

    void findWithoutAuthorIndexIsAnError()
    {
        Run &run = *m_run;
        addStoredWriter(run.base(), QStringLiteral("Němcová Božena"), {QStringLiteral("Babička")});
        run.listWriters();
        run.shell.windows().seznam()->authorSelector()->clear();
        run.dialogs.answerMessage(Answer::Ok);
        run.window()->cmdZobrazKnihu();
        expectMessage(run.dialogs.last(), QStringLiteral("Kniha nebyla nalezena..."), QStringLiteral("Chyba"),
                      Icon::Information);
    }

    // --- photo ----------------------------------------------------------------

    void photoShownMissingOrOutsideTheFolder_data()
    {
        QTest::addColumn<QString>("photo");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("notFound");

        QTest::newRow("none") << QString() << false << false;
        QTest::newRow("in the folder") << QStringLiteral("foto.png") << true << false;
        QTest::newRow("missing") << QStringLiteral("chybí.png") << false << true;
        QTest::newRow("outside the folder") << QStringLiteral("../venku.png") << false << true;
    }

    void photoShownMissingOrOutsideTheFolder()
    {
        QFETCH(QString, photo);
        QFETCH(bool, shown);
        QFETCH(bool, notFound);
        Run &run = *m_run;
        QVERIFY(QDir().mkpath(run.photoFolder()));
        run.writePicture(run.photoFolder() + QStringLiteral("foto.png"));
        run.writePicture(run.dir.filePath(QStringLiteral("venku.png")));
        addStoredWriter(run.base(), QStringLiteral("Seifert Jaroslav"));
        SetFixed(run.writer(0).photo, photo);
        run.listWriters();

        QCOMPARE(!run.window()->previewPicture().isNull(), shown);
        QCOMPARE(run.control<QLabel>("lblNahledNenalezen")->isHidden(), !notFound);
        QCOMPARE(run.control<QPushButton>("cmdDetail")->isEnabled(), shown);
        QCOMPARE(run.control<QPushButton>("cmdSmazat")->isEnabled(), shown);
    }

    void enlargePhoto()
    {
        Run &run = *m_run;
        QVERIFY(QDir().mkpath(run.photoFolder()));
        run.writePicture(run.photoFolder() + QStringLiteral("foto.png"), Qt::green);
        addStoredWriter(run.base(), QStringLiteral("Hrubín František"));
        SetFixed(run.writer(0).photo, u"foto.png");
        run.listWriters();
        run.control<QPushButton>("cmdDetail")->click();
        frmObrazek *viewer = run.shell.windows().kniha()->pictureViewer();
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewer->windowTitle(), QStringLiteral("Hrubín František"));
        QCOMPARE(viewer->picture().pixelColor(0, 0), QColor(Qt::green));
    }

    void changePhoto_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<int>("deleteOld"); // -1: not asked
        QTest::addColumn<bool>("oldFileStays");

        QTest::newRow("no old photo") << QString() << -1 << true;
        QTest::newRow("old photo deleted") << QStringLiteral("staré.png") << int(Answer::Yes) << false;
        QTest::newRow("old photo kept") << QStringLiteral("staré.png") << int(Answer::No) << true;
        QTest::newRow("old name outside the folder") << QStringLiteral("../staré.png") << int(Answer::Yes) << true;
    }

    void changePhoto()
    {
        QFETCH(QString, old);
        QFETCH(int, deleteOld);
        QFETCH(bool, oldFileStays);
        Run &run = *m_run;
        const QString picked = run.dir.filePath(QStringLiteral("vybrané/nové.png"));
        QVERIFY(QDir().mkpath(run.dir.filePath(QStringLiteral("vybrané"))));
        run.writePicture(picked, Qt::blue);
        // The old file: in the photo folder, or, for a name that climbs out
        // of it, the file that name points at.
        QString oldFile;
        if (!old.isEmpty()) {
            QVERIFY(QDir().mkpath(run.photoFolder()));
            oldFile = QDir::cleanPath(run.photoFolder() + old);
            run.writePicture(oldFile);
        }
        addStoredWriter(run.base(), QStringLiteral("Holan Vladimír"));
        SetFixed(run.writer(0).photo, old);
        run.listWriters();

        run.dialogs.answerFile(picked);
        if (deleteOld >= 0)
            run.dialogs.answerMessage(Answer(deleteOld));
        run.window()->cmdZmenitObrazek();

        const auto &shown = run.dialogs.shown();
        QCOMPARE(shown.first().kind, Kind::OpenFile);
        QCOMPARE(shown.first().title, QStringLiteral("Vybrat obrázek"));
        QCOMPARE(shown.first().filter, QStringLiteral("Všechny obrázky|*.jpg;*.bmp;*.gif;*.wmf;*.emf;*.dib;*.ico;*.cur"));
        if (deleteOld >= 0)
            expectMessage(shown.last(), QStringLiteral("Přejete si smazat starý obrázek?"), QStringLiteral("Dotaz"),
                          Icon::Question, Buttons::YesNo);
        if (!oldFile.isEmpty())
            QCOMPARE(QFile::exists(oldFile), oldFileStays);
        QCOMPARE(CleanFixed(run.writer(0).photo), QStringLiteral("nové.png"));
        QCOMPARE(QImage(run.photoFolder() + QStringLiteral("nové.png")).pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(run.window()->previewPicture().pixelColor(0, 0), QColor(Qt::blue));
        QVERIFY(run.control<QPushButton>("cmdDetail")->isEnabled());
        QVERIFY(run.control<QPushButton>("cmdSmazat")->isEnabled());
        QVERIFY(!run.state.BaseModified);
    }

    void photoFromThePhotoFolderWithTheSameNameAsksNothing()
    {
        Run &run = *m_run;
        QVERIFY(QDir().mkpath(run.photoFolder()));
        run.writePicture(run.photoFolder() + QStringLiteral("foto.png"));
        addStoredWriter(run.base(), QStringLiteral("Kundera Milan"));
        SetFixed(run.writer(0).photo, u"foto.png");
        run.listWriters();
        run.dialogs.answerFile(run.photoFolder() + QStringLiteral("foto.png"));
        run.window()->cmdZmenitObrazek();
        QCOMPARE(run.dialogs.shown().size(), 1);
        QCOMPARE(CleanFixed(run.writer(0).photo), QStringLiteral("foto.png"));
        QCOMPARE(QDir(run.photoFolder()).entryList(QDir::Files), QStringList{QStringLiteral("foto.png")});
    }

    void failedPhotoCopyKeepsTheOldName()
    {
        Run &run = *m_run;
        TestSupport::writeAll(run.dir.filePath(QStringLiteral("WritersImages")), "a file where the folder belongs");
        run.writePicture(run.dir.filePath(QStringLiteral("nové.png")));
        addStoredWriter(run.base(), QStringLiteral("Fuks Ladislav"));
        SetFixed(run.writer(0).photo, u"staré.png");
        run.listWriters();
        run.dialogs.answerFile(run.dir.filePath(QStringLiteral("nové.png")));
        run.dialogs.answerMessage(Answer::No);
        run.dialogs.answerMessage(Answer::Ok);
        run.window()->cmdZmenitObrazek();
        expectMessage(run.dialogs.last(),
                      QStringLiteral("Soubor nelze zkopírovat. Prosím zkuste změnit jeho jméno, nebo se přesvědčte, "
                                     "zda není disk, na kterém se databáze nachází plný, nebo není-li médium "
                                     "uzamčené, nebo jen pro čtení"),
                      QStringLiteral("Chyba"), Icon::Error);
        QCOMPARE(CleanFixed(run.writer(0).photo), QStringLiteral("staré.png"));
    }

    void removePhoto_data()
    {
        QTest::addColumn<QString>("photo");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("fileStays");

        QTest::newRow("from the disk too") << QStringLiteral("foto.png") << int(Answer::Yes) << false;
        QTest::newRow("from the record only") << QStringLiteral("foto.png") << int(Answer::No) << true;
        QTest::newRow("name outside the folder") << QStringLiteral("../foto.png") << int(Answer::Yes) << true;
    }

    void removePhoto()
    {
        QFETCH(QString, photo);
        QFETCH(int, answer);
        QFETCH(bool, fileStays);
        Run &run = *m_run;
        QVERIFY(QDir().mkpath(run.photoFolder()));
        const QString file = QDir::cleanPath(run.photoFolder() + photo);
        run.writePicture(file);
        addStoredWriter(run.base(), QStringLiteral("Lustig Arnošt"));
        SetFixed(run.writer(0).photo, photo);
        run.listWriters();

        run.dialogs.answerMessage(Answer(answer));
        run.window()->cmdSmazat();
        expectMessage(run.dialogs.last(),
                      QStringLiteral("Přejete si smazat starý obrázek z disku? (ano-obrázek bude smazán z disku, "
                                     "ne-obrázek bude pouze odstraněn z tohoto nhledu)"),
                      QStringLiteral("Dotaz"), Icon::Question, Buttons::YesNo);
        QCOMPARE(QFile::exists(file), fileStays);
        QCOMPARE(CleanFixed(run.writer(0).photo), QString());
        QVERIFY(run.window()->previewPicture().isNull());
    }

    void photoCommandsNeedAWriter()
    {
        Run &run = *m_run;
        run.listWriters();
        run.window()->cmdSmazat();
        run.window()->cmdZmenitObrazek();
        run.window()->cmdPridat();
        run.window()->refreshTitles();
        QVERIFY(run.dialogs.shown().isEmpty());
    }

    // --- reaching a writer from the other windows -----------------------------

    void showOrOfferWriter_data()
    {
        QTest::addColumn<bool>("withWriters");
        QTest::addColumn<QString>("author");
        QTest::addColumn<int>("whenEmpty");
        QTest::addColumn<int>("offerAnswer"); // -1: no question
        QTest::addColumn<bool>("announced");
        QTest::addColumn<bool>("shown");

        QTest::newRow("found ignoring case") << true << QStringLiteral("HAŠEK JAROSLAV") << 0 << -1 << false << true;
        QTest::newRow("unknown, declined") << true << QStringLiteral("Vančura Vladislav") << 0 << int(Answer::No)
                                           << false << false;
        QTest::newRow("unknown, added") << true << QStringLiteral("Vančura Vladislav") << 0 << int(Answer::Yes)
                                        << false << true;
        QTest::newRow("no writers, announced") << false << QStringLiteral("Vančura Vladislav") << 0 << -1 << true
                                               << true;
        QTest::newRow("no writers, offered") << false << QStringLiteral("Vančura Vladislav") << 1 << int(Answer::Yes)
                                             << false << true;
    }

    void showOrOfferWriter()
    {
        QFETCH(bool, withWriters);
        QFETCH(QString, author);
        QFETCH(int, whenEmpty);
        QFETCH(int, offerAnswer);
        QFETCH(bool, announced);
        QFETCH(bool, shown);
        Run &run = *m_run;
        if (withWriters) {
            addStoredWriter(run.base(), QStringLiteral("Čapek Karel"));
            addStoredWriter(run.base(), QStringLiteral("Hašek Jaroslav"));
        }
        run.listWriters();
        const bool found = withWriters && author.startsWith(u'H');
        const bool adds = !found && (announced || offerAnswer == int(Answer::Yes));
        if (announced)
            run.dialogs.answerMessage(Answer::Ok);
        if (offerAnswer >= 0)
            run.dialogs.answerMessage(Answer(offerAnswer));
        if (adds)
            run.dialogs.answerInput(author);

        const bool result = run.window()->showOrOfferWriter(
            author, whenEmpty == 0 ? frmAutor::NoWriters::Announce : frmAutor::NoWriters::Offer);
        QCOMPARE(result, shown);

        const auto &dialogs = run.dialogs.shown();
        int next = 0;
        if (announced)
            expectMessage(dialogs.at(next++), QStringLiteral("V databázi nejsou žádní autoři..."),
                          QStringLiteral("Nelze vyhledat"), Icon::Information);
        if (offerAnswer >= 0)
            expectMessage(dialogs.at(next++), QStringLiteral("Autor nebyl v seznamu nalezen. Přejete si jeje přidat?"),
                          QStringLiteral("Nenalezen"), Icon::None, Buttons::YesNo);
        if (adds) {
            QCOMPARE(dialogs.at(next).kind, Kind::Input);
            QCOMPARE(dialogs.at(next++).proposed, author);
        }
        QCOMPARE(dialogs.size(), next);
        if (shown)
            QCOMPARE(run.window()->nameBox()->text().toLower(), author.toLower());
        if (found)
            QVERIFY(run.window()->isVisible());
    }
};

QTEST_MAIN(TestFrmAutor)
#include "test_frmautor.moc"
