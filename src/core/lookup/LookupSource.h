#pragma once

#include <QString>

// One place a book can be looked up by its ISBN: a Z39.50 catalogue or the
// Open Library web service.
struct LookupSource {
    enum class Kind { Z3950, OpenLibrary };

    QString name;
    Kind kind = Kind::Z3950;
    QString host;
    int port = 0;
    QString database; // the Z39.50 database; unused by Open Library
    bool enabled = true;

    bool operator==(const LookupSource &other) const = default;

    // The written forms "z3950" and "openlibrary".
    static QString kindText(Kind kind);
    static bool kindFromText(const QString &text, Kind *kind);
};
