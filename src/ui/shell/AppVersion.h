#pragma once

#include <QString>

// The program's version as the main window, the splash and the about
// window show it.
namespace AppVersion {

constexpr int Major = 1;
constexpr int Minor = 3;
constexpr int Revision = 9;

// "v1.3.9"
inline QString text()
{
    return QStringLiteral("v%1.%2.%3").arg(Major).arg(Minor).arg(Revision);
}

} // namespace AppVersion
