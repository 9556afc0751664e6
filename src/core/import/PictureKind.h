#pragma once

#include <QByteArray>
#include <QString>

// The kind of a picture by its first bytes, as the file suffix the base's
// picture folder keeps it under ("jpg", "png", "gif", "bmp"); empty for
// bytes that are none of them. A file's own name is not trusted.
namespace PictureKind {

QString suffix(const QByteArray &bytes);

} // namespace PictureKind
