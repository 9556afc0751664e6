#pragma once

#include <QString>

// The plain text files the note editor reads and writes: cp1250 text of at
// most 1024 bytes, one line break after every line.
namespace NoteFile {

constexpr qint64 MaxBytes = 1024;
constexpr int MaxCharacters = 1024;

enum class LoadStatus { Loaded, TooLarge, Unreadable };

struct LoadResult {
    LoadStatus status = LoadStatus::Unreadable;
    QString text; // each line followed by CR LF, the last one included
};

LoadResult load(const QString &path);
// Writes the text followed by one line break, replacing the file as a whole.
bool save(const QString &path, const QString &text);

// How much of the note's 1024 characters a text uses, 0 to 100 (whole part).
int usedPercent(int characters);

} // namespace NoteFile
