#pragma once

#include "BookFixture.h"

#include "ShellFixture.h"
#include "core/books/VisibleItemLists.h"
#include "core/storage/AppState.h"

#include <QTemporaryDir>
#include <QTest>

// One program run for the search, filter and export windows: a base in
// memory, the dialogs answered from a script and the windows as the
// program's windows create them (the one window fixture underneath).
struct WindowRun {
    QTemporaryDir dir;
    ShellFixture fx;
    AppState &state = fx.state;
    ScriptedDialogService &dialogs = fx.dialogs;
    ProgramUnderTest *shell = fx.shell.get();

    WindowRun() { state.base.folder = dir.path() + u'/'; }
    ~WindowRun()
    {
        // Every scripted answer was asked for.
        QCOMPARE(dialogs.pendingAnswers(), qsizetype(0));
    }
    WindowRun(const WindowRun &) = delete;
    WindowRun &operator=(const WindowRun &) = delete;

    frmSeznam *seznam() { return shell->windows().seznam(); }
    frmHledat *hledat() { return shell->windows().hledat(); }
    frmFiltr *filtr() { return shell->windows().filtr(); }
    frmExport *wizard() { return shell->windows().exportWizard(); }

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
        for (int record : seznam()->listedRecords())
            titles.append(CleanFixed(state.base.books[record].title));
        return titles;
    }
};
