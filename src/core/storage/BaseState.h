#pragma once

#include "core/storage/RecordArray.h"
#include "core/storage/Records.h"

#include <QString>

// Whether the open base may be changed, and if not, why. Every window reads
// it to offer its edit commands or not, and nothing is written into the
// folder of a base that is not Writable: not a save, not a lock file.
enum class BaseAccess {
    Writable,
    Backup,  // a backup generation inside "Zálohy/", looked at, not edited
    Damaged, // a book or writer file holds a record that cannot be right; saving would lose the rest
    ReadOnly, // a folder the user may not write into, looked at, not edited
};

// The one record of the open base that every window works on.
struct BaseState {
    BaseHeader header;
    bool isOpen = false;
    BaseAccess access = BaseAccess::Writable;
    bool isReadOnly() const { return access != BaseAccess::Writable; }
    QString folder; // ends with '/' when set, empty otherwise
    RecordArray<qint32> VisibleItems;
    RecordArray<BookRecord> books;
    RecordArray<WriterRecord> writers;
};

// The user's options, each 0 or 1 as the options dialog's check boxes.
struct AppOptions {
    qint16 Zobrazeni = 0;
    qint16 Pozice = 0;
    qint16 AutoClose = 1;
    qint16 NoQuery = 0;
    qint16 AutoSave = 0;
};
