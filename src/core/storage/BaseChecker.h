#pragma once

#include <QString>
#include <QStringList>

// Looks over a base folder for every structural problem a user could hit when
// opening it, without changing anything. Each problem is one Czech sentence.
QStringList checkBaseFolder(const QString &folder);
