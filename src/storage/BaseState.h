#pragma once

#include "storage/RecordArray.h"
#include "storage/Records.h"

#include <QString>

// The one record of the open base that every window works on.
struct BaseState {
    BaseHeader header;
    bool isOpen = false;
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
