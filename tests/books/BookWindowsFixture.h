#pragma once

#include "BookFixture.h"
#include "ShellFixture.h"

#include "core/books/BookListModel.h"
#include "core/books/BookSelection.h"
#include "ui/books/frmAutorList.h"
#include "ui/books/frmKniha.h"
#include "ui/books/frmSeznam.h"
#include "ui/shell/ToolWindows.h"

#include <QTreeView>

#include <memory>

// One program run for the book windows: an open base in memory (its folder
// a temporary one), every item visible, the dialogs answered from a script.
struct BookRun {
    explicit BookRun(QSize screen = {1024, 768}, int dpi = 96) : fx(screen, dpi)
    {
        BaseState &base = fx.state.base;
        base.folder = fx.path(QStringLiteral("base/"));
        base.isOpen = true;
        for (int item = 0; item < 26; ++item)
            base.VisibleItems.append(item);
        fx.state.options.NoQuery = 0;
        fx.state.options.AutoClose = 0;
    }

    BaseState &base() { return fx.state.base; }
    AppState &state() { return fx.state; }
    ScriptedDialogService &dialogs() { return fx.dialogs; }
    TestWindows windows() { return fx.shell->windows(); }
    frmSeznam *list() { return windows().seznam(); }
    frmKniha *book() { return windows().kniha(); }
    frmAutorList *index() { return windows().autorList(); }

    int add(const QString &title, const QString &author = {})
    {
        return BookFixture::addBook(base(), title, author);
    }

    // What opening a base does with the windows: every book listed (a
    // loaded base holds no deleted ones), the window laid out, the author
    // index built.
    void open()
    {
        list()->setRows(booksForSelector(base(), true, {}));
        list()->selectFirstRow();
        book()->ShowBook();
        book()->ApplyVisibleItems();
        list()->MakeAuthorIndex();
    }

    // Clicks a row of the book list, as the user picks a book.
    void pickRow(int row)
    {
        const QModelIndex index = list()->model()->index(row);
        list()->list()->setCurrentIndex(index);
        book()->ShowBook();
    }

    void pickRecord(int record) { pickRow(list()->model()->rowOfRecord(record)); }

    QStringList rowTexts()
    {
        QStringList texts;
        for (int row = 0; row < list()->model()->count(); ++row)
            texts.append(list()->model()->textAt(row));
        return texts;
    }

    ShellFixture fx;
};
