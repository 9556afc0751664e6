#pragma once

#include "ShellFixture.h"

#include "TestSupport.h"
#include "core/books/BookListModel.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/RecordFiles.h"
#include "ui/books/frmKniha.h"
#include "ui/books/frmSeznam.h"
#include "ui/shell/ToolWindows.h"
#include "ui/shell/frmMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

// The real program over a base on disk: the main window starts up with the
// base as the one to load, every dialog answered from a script. The base
// folder outlives a run, so a test can close the program and start it again
// on what was saved.
class MainWindowRun {
public:
    MainWindowRun() { QVERIFY(m_disk.isValid()); }
    ~MainWindowRun()
    {
        m_main.reset();
        m_fx.reset();
    }
    MainWindowRun(const MainWindowRun &) = delete;
    MainWindowRun &operator=(const MainWindowRun &) = delete;

    QString folder() const { return m_disk.filePath(QStringLiteral("knihovna")) + u'/'; }
    QString coverFolder() const { return folder() + QStringLiteral("BookImages/"); }
    QString outside(const QString &name) const { return m_disk.filePath(name); }

    // Writes the base: every item visible, the books as given, no writers.
    void writeBase(const QList<BookRecord> &books)
    {
        QVERIFY(QDir().mkpath(folder()));
        TestSupport::writeAll(folder() + BaseFiles::HeaderFile, headerBytes(newHeader(QStringLiteral("Knihy"),
                                                                                     QStringLiteral("Jan"))));
        QVector<qint32> items;
        for (int item = 0; item < 26; ++item)
            items.append(item);
        TestSupport::writeAll(folder() + BaseFiles::ItemsFile, visibleItemsBytes(items));
        RecordArray<BookRecord> records;
        for (const BookRecord &book : books)
            records.append(book);
        QFile bookFile(folder() + BaseFiles::BookFile);
        QVERIFY(bookFile.open(QIODevice::WriteOnly));
        QVERIFY(writeBookFile(bookFile, records));
        bookFile.close();
        QFile writerFile(folder() + BaseFiles::WriterFile);
        QVERIFY(writerFile.open(QIODevice::WriteOnly));
        QVERIFY(writeWriterFile(writerFile, RecordArray<WriterRecord>()));
    }

    // The books as the file on disk holds them.
    QList<BookRecord> savedBooks() const
    {
        QFile file(folder() + BaseFiles::BookFile);
        RecordArray<BookRecord> books;
        if (!file.open(QIODevice::ReadOnly) || !readBookFile(file, books).ok)
            return {};
        QList<BookRecord> list;
        for (int i = 0; i < books.count(); ++i)
            list.append(books[i]);
        return list;
    }

    // Starts the program on the base; the windows a person works in are
    // shown. Asks nothing on close unless the base was changed.
    void start()
    {
        m_fx = std::make_unique<ShellFixture>(QSize(1280, 1024), 96);
        m_fx->store(QStringLiteral("General/LoadBase"), folder());
        m_main = std::make_unique<frmMain>(*m_fx->shell);
        m_main->setSplashEnabled(false);
        QVERIFY(m_main->startUp());
        QVERIFY(state().base.isOpen);
        state().options.AutoSave = 0;
        state().options.NoQuery = 1;
        for (QWidget *window : {static_cast<QWidget *>(list()), static_cast<QWidget *>(book())}) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
        }
    }

    // Closes the program as a person does; `save` answers the question
    // whether to save, which must come exactly when the base was changed.
    void close(std::optional<bool> save)
    {
        if (save)
            dialogs().answerMessage(*save ? DialogService::Answer::Yes : DialogService::Answer::No);
        const qsizetype shownBefore = dialogs().shown().size();
        m_main->close();
        QVERIFY(m_main->hasEnded());
        QCOMPARE(dialogs().shown().size(), shownBefore + (save ? 1 : 0));
        if (save)
            QCOMPARE(dialogs().last().text, QStringLiteral("Přejete si uložit provedené změny?"));
        QCOMPARE(dialogs().pendingAnswers(), qsizetype(0));
        m_main.reset();
        m_fx.reset();
    }

    bool running() const { return m_main != nullptr; }
    frmMain *main() { return m_main.get(); }
    AppState &state() { return m_fx->state; }
    ScriptedDialogService &dialogs() { return m_fx->dialogs; }
    TestWindows windows() { return m_fx->shell->windows(); }
    Shell &shell() { return *m_fx->shell; }
    frmSeznam *list() { return windows().seznam(); }
    frmKniha *book() { return windows().kniha(); }

    // The book list's row of a title, -1 when it is not listed.
    int rowOfTitle(const QString &title)
    {
        for (int row = 0; row < list()->rowCount(); ++row) {
            if (list()->model()->textAt(row) == title)
                return row;
        }
        return -1;
    }
    QPoint rowCentre(QTreeView *view, int row)
    {
        return view->visualRect(view->model()->index(row, 0)).center();
    }
    // A click on a row of the book list with the given button.
    void clickRow(int row, Qt::MouseButton button = Qt::LeftButton)
    {
        QTreeView *view = list()->list();
        QTest::mouseClick(view->viewport(), button, {}, rowCentre(view, row));
    }

private:
    QTemporaryDir m_disk;
    std::unique_ptr<ShellFixture> m_fx;
    std::unique_ptr<frmMain> m_main;
};
