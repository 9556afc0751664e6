#pragma once

#include "BookFixture.h"

#include "books/VisibleItemLists.h"
#include "books/frmSeznam.h"
#include "export/frmExport.h"
#include "search/BookListRows.h"
#include "search/frmFiltr.h"
#include "search/frmHledat.h"
#include "shell/ScreenMetrics.h"
#include "shell/ScriptedDialogService.h"
#include "shell/SettingsStore.h"
#include "shell/Shell.h"
#include "shell/ToolWindows.h"
#include "storage/AppState.h"

#include <QSettings>
#include <QTest>
#include <QTemporaryDir>

#include <memory>

// One program run for the search, filter and export windows: a base in
// memory, the dialogs answered from a script and the windows as the shell
// creates them.
struct WindowRun {
    QTemporaryDir dir;
    AppState state;
    ScriptedDialogService dialogs;
    SettingsStore settings{std::make_unique<QSettings>(dir.filePath(QStringLiteral("settings.ini")),
                                                       QSettings::IniFormat)};
    std::unique_ptr<Shell> shell;

    WindowRun()
    {
        ScreenMetrics::setOverride({1280, 1024}, 96);
        shell = std::make_unique<Shell>(state, dialogs, settings);
        state.base.folder = dir.path() + u'/';
    }
    ~WindowRun()
    {
        const qsizetype unused = dialogs.pendingAnswers();
        shell.reset();
        ScreenMetrics::clearOverride();
        // Every scripted answer was asked for.
        QCOMPARE(unused, qsizetype(0));
    }
    WindowRun(const WindowRun &) = delete;
    WindowRun &operator=(const WindowRun &) = delete;

    frmSeznam *seznam() { return shell->windows().seznam(); }
    frmHledat *hledat() { return shell->windows().hledat(); }
    frmFiltr *filtr() { return shell->windows().filtr(); }
    frmExport *wizard() { return filtr()->exportWizard(); }

    // Opens the books as a base with these visible items, lists all of them
    // and rebuilds the item lists as opening a base does.
    void open(const QList<BookRecord> &books, const QList<int> &visible = {0, 1})
    {
        BookFixture::fill(state.base, books, visible);
        state.BaseModified = false;
        listAll();
        applyVisibleItems();
    }

    void listAll() { seznam()->setRows(BookFixture::allRecords(state.base)); }

    void applyVisibleItems()
    {
        QVector<int> visible;
        for (int i = 0; i < state.base.VisibleItems.upperBound(); ++i)
            visible.append(state.base.VisibleItems[i]);
        const VisibleItemLists lists = VisibleItemLists::derive(visible);
        hledat()->setSearchAreas(lists.searchAreas);
        filtr()->setColumns(lists.filterColumns);
        wizard()->setAvailableItems(lists.exportItems);
    }

    // The titles the book list shows, in its order.
    QStringList listedTitles()
    {
        QStringList titles;
        for (int record : bookListRecords(*seznam()))
            titles.append(CleanFixed(state.base.books[record].title));
        return titles;
    }
};
