#pragma once

#include <QByteArray>
#include <QString>

// Where a cover fetched from the net is kept: the base's picture folder,
// under a name the program makes from the ISBN ("isbn-9788020404770.jpg";
// a name taken already gets "-2", "-3"…), never one from the network, so
// no existing picture is ever written over.
namespace CoverFiles {

// A free name for the ISBN's cover; empty when none is left.
QString freeName(const QString &baseFolder, const QString &isbn, const QString &suffix);
// Writes the picture under a free name (the folder made when missing);
// the name, or empty when it could not be written.
QString keep(const QString &baseFolder, const QString &isbn, const QByteArray &bytes, const QString &suffix);

} // namespace CoverFiles
