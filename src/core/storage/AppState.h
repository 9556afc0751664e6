#pragma once

#include "core/storage/BaseState.h"
#include "core/storage/RememberedLists.h"

#include <QString>

// Owns the open base and the program-wide flags; windows receive it instead
// of reaching for globals, so every test starts from a fresh one.
struct AppState {
    BaseState base;
    AppOptions options;
    // The book window's remembered drop-down lists; the window shows them.
    RememberedLists dropLists;
    bool EditingEnabled = false;
    bool BaseModified = false;
    bool IndexBuilding = false;
    QString ProgramFolder;   // ends with '/'
    QString TemplatesFolder; // ends with '/'
};
