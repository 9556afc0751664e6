#pragma once

#include <QString>
#include <QStringList>

// Where the templates live. A portable copy keeps them beside the program
// ("templates/" in the program's folder) when that folder can be written;
// an installed program keeps them in the user's data folder, which is filled
// from the templates installed with the program the first time it is used.
namespace TemplatesLocation {

struct Resolved {
    QString folder; // TemplatesFolder, ends with '/'
    bool portable = false;
    int copied = 0; // templates copied on this first use
};

// The folders the program's own templates may be installed in, most likely
// first: beside the program (a build tree or a portable copy) and
// <prefix>/share/svazkovna/templates for a program in <prefix>/bin.
QStringList installedSources(const QString &programFolder);

// The user's own templates folder: the generic data folder + "Svazkovna/templates/".
QString userFolder();

// `programFolder` ends with '/'. In the user's folder, when it does not exist
// yet, the folder is created and the ".svs" files of the first source folder
// that holds any are copied into it (made writable for the user).
Resolved resolve(const QString &programFolder, const QStringList &sources);

} // namespace TemplatesLocation
