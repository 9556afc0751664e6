/*
 * Moves the options and the tool windows' places between the settings store and the running shell.
 * LoadSettings() reads the options into the shared AppState. Only when Pozice is 1 does it also
 * size and move the book list, the author index (its width only), the book, writer and loans
 * windows in twips, defaulting to places below the main window. When Zobrazeni is 1 and a base is
 * open, it restores which windows are shown. SaveSettings() writes every option and place back
 * whatever the options say, then syncs the store.
 */
#include "ui/shell/SessionSettings.h"

#include "core/settings/SettingsStore.h"
#include "core/storage/AppState.h"
#include "ui/shell/ScreenMetrics.h"
#include "ui/shell/ShellServices.h"
#include "ui/shell/ToolWindow.h"
#include "ui/shell/ToolWindows.h"

#include <cmath>

namespace {

int whole(double twips)
{
    // Stored places are numbers and are rounded to whole twips; lround rounds halves away from
    // zero, so 1234.5 becomes 1235.
    return int(std::lround(twips));
}

} // namespace

SessionSettings::SessionSettings(ShellServices &shell) : m_shell(shell) {}

void SessionSettings::LoadSettings()
{
    using Key = SettingsStore::Key;
    SettingsStore &store = m_shell.settings();
    AppState &state = m_shell.state();
    ToolWindows &windows = m_shell.windows();

    AppOptions &options = state.options;
    options.AutoClose = store.integer(Key::AutoClose);
    options.NoQuery = store.integer(Key::NoQuery);
    options.AutoSave = store.integer(Key::AutoSave);
    options.Zobrazeni = store.integer(Key::Zobrazeni);
    options.Pozice = store.integer(Key::Pozice);

    // Only Pozice 1 reads places from the store; any other value sets no window place here.
    if (options.Pozice == 1) {
        const int mainHeight = windows.mainHeightTwips();
        // The twips left on screen under the main window. A 768 px screen at 96 DPI is 11520
        // twips, so with a main height of 1500 the default height of the book and list windows is
        // 10020.
        const int belowMain = ScreenMetrics::screenHeightTwips() - mainHeight;
        ToolWindow *book = windows.window(ToolWindows::Book);
        ToolWindow *list = windows.window(ToolWindows::BookList);
        ToolWindow *writer = windows.window(ToolWindows::Writer);
        // The widths the user gave the book list and the author index; the
        // other places follow the book list's.
        list->setWidthTwips(whole(store.number(Key::SeznamWidth)));
        windows.window(ToolWindows::AuthorIndex)->setWidthTwips(whole(store.number(Key::AutorListWidth)));
        // The width the list window reports after it was set; the defaults below build on it.
        const int listWidth = list->widthTwips();

        // By default the book sits just right of the list: a list 3000 wide puts the book's left
        // at 3001, with its top at mainHeight.
        const int bookLeft = whole(store.number(Key::KnihaX, listWidth + 1));
        const int bookTop = whole(store.number(Key::KnihaY, mainHeight));
        book->moveTwips(bookLeft, bookTop);
        const int bookWidth = whole(store.number(Key::KnihaWidth));
        const int bookHeight = whole(store.number(Key::KnihaHeight, belowMain));
        // The book is moved first and resized afterwards; its width is read back below for the
        // writer's default.
        book->resizeTwips(bookWidth, bookHeight);

        list->moveTwips(whole(store.number(Key::SeznamX)), whole(store.number(Key::SeznamY, mainHeight)));
        // Only the list's height is set here; its width came from SeznamWidth above.
        list->setHeightTwips(whole(store.number(Key::SeznamHeight, belowMain)));

        // The writer window's default follows the book window's width just set.
        const int writerLeft = whole(store.number(Key::AutorX, listWidth + book->widthTwips() + 1));
        // For example, a list 3000 wide and a book 6000 wide put the writer's left at 9001 unless
        // AutorX is stored.
        writer->moveTwips(writerLeft, whole(store.number(Key::AutorY, mainHeight)));
        // The loans window is placed only under Pozice 1, and after the others.
        loadLoansPlace();
    }

    // Visibility is restored only with Zobrazeni 1 and an open base. The loans window is only
    // switched on here: a false VypujckyZ leaves its toggle as it is.
    if (options.Zobrazeni == 1 && state.base.isOpen) {
        windows.setToggle(ToolWindows::Book, store.flag(Key::KnihaZ));
        windows.setToggle(ToolWindows::BookList, store.flag(Key::SeznamZ));
        windows.setToggle(ToolWindows::Writer, store.flag(Key::AutorZ));
        if (store.flag(Key::VypujckyZ))
            windows.setToggle(ToolWindows::Loans, true);
    }
}

void SessionSettings::loadLoansPlace()
{
    using Key = SettingsStore::Key;
    SettingsStore &store = m_shell.settings();
    // Nothing stored (a store from before the loans window): it keeps its default place.
    if (!store.stored(Key::VypujckyX) || !store.stored(Key::VypujckyY))
        return;
    // The window is sized before it is moved, and each side defaults to the window's initial size.
    ToolWindow *loans = m_shell.windows().window(ToolWindows::Loans);
    const QSize size = loans->initialSizeTwips();
    loans->resizeTwips(whole(store.number(Key::VypujckyWidth, size.width())),
                       whole(store.number(Key::VypujckyHeight, size.height())));
    // X and Y were checked as stored above, so no default is passed.
    loans->moveTwips(whole(store.number(Key::VypujckyX)), whole(store.number(Key::VypujckyY)));
}

void SessionSettings::saveLoansPlace()
{
    using Key = SettingsStore::Key;
    SettingsStore &store = m_shell.settings();
    ToolWindows &windows = m_shell.windows();
    // A window never made keeps what the store has (or the default place).
    if (!windows.exists(ToolWindows::Loans))
        return;
    ToolWindow *loans = windows.window(ToolWindows::Loans);
    // A window that has had no place yet writes no numbers and keeps the stored ones; its shown
    // flag is still written.
    if (loans->hasPlace()) {
        store.setNumber(Key::VypujckyX, loans->leftTwips());
        store.setNumber(Key::VypujckyY, loans->topTwips());
        store.setNumber(Key::VypujckyWidth, loans->widthTwips());
        store.setNumber(Key::VypujckyHeight, loans->heightTwips());
    }
    store.setFlag(Key::VypujckyZ, windows.isShown(ToolWindows::Loans));
}

void SessionSettings::SaveSettings()
{
    using Key = SettingsStore::Key;
    SettingsStore &store = m_shell.settings();
    const AppOptions &options = m_shell.state().options;
    ToolWindows &windows = m_shell.windows();

    // Everything is written whatever Pozice and Zobrazeni say, so a later start with them set to 1
    // finds the current places.
    store.setInteger(Key::AutoClose, options.AutoClose);
    store.setInteger(Key::NoQuery, options.NoQuery);
    store.setInteger(Key::AutoSave, options.AutoSave);

    store.setInteger(Key::Zobrazeni, options.Zobrazeni);
    store.setInteger(Key::Pozice, options.Pozice);
    // The author index and loans windows are checked with exists() before they are read; the book,
    // list and writer windows are read directly.
    ToolWindow *book = windows.window(ToolWindows::Book);
    store.setNumber(Key::KnihaX, book->leftTwips());
    store.setNumber(Key::KnihaY, book->topTwips());
    store.setFlag(Key::KnihaZ, windows.isShown(ToolWindows::Book));
    store.setNumber(Key::KnihaWidth, book->widthTwips());
    store.setNumber(Key::KnihaHeight, book->heightTwips());
    ToolWindow *list = windows.window(ToolWindows::BookList);
    store.setNumber(Key::SeznamX, list->leftTwips());
    store.setNumber(Key::SeznamY, list->topTwips());
    store.setFlag(Key::SeznamZ, windows.isShown(ToolWindows::BookList));
    store.setNumber(Key::SeznamHeight, list->heightTwips());
    store.setNumber(Key::SeznamWidth, list->widthTwips());
    // The author index keeps the stored width until it has been made.
    if (windows.exists(ToolWindows::AuthorIndex))
        store.setNumber(Key::AutorListWidth, windows.window(ToolWindows::AuthorIndex)->widthTwips());
    ToolWindow *writer = windows.window(ToolWindows::Writer);
    store.setNumber(Key::AutorX, writer->leftTwips());
    store.setNumber(Key::AutorY, writer->topTwips());
    store.setFlag(Key::AutorZ, windows.isShown(ToolWindows::Writer));
    // The loans window follows the same exists() and hasPlace() rules as on load.
    saveLoansPlace();
    // Called last, once every key has been set, so the whole set is flushed together.
    store.sync();
}
