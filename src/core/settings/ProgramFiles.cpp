/*
 * Lists the places where the manual and the sample base may lie and picks the first one that
 * exists as a file or holds a base. The program's own folder is tried first, then
 * ../share/svazkovna relative to it.
 */
#include "core/settings/ProgramFiles.h"

#include "core/storage/BaseFolder.h"

#include <QDir>
#include <QFileInfo>

namespace ProgramFiles {

namespace {

const QString ManualName = QStringLiteral("manual.htm");
const QString SampleBaseName = QStringLiteral("sample/Ukazkova-knihovna");

} // namespace

QStringList manualCandidates(const QString &programFolder)
{
    const QString program = withTrailingSeparator(programFolder);
    // cleanPath folds the "..", so a program folder /usr/bin yields
    // /usr/share/svazkovna/manual.htm as the second candidate.
    return {program + ManualName, QDir::cleanPath(program + QStringLiteral("../share/svazkovna/") + ManualName)};
}

QString manualPath(const QString &programFolder)
{
    for (const QString &candidate : manualCandidates(programFolder)) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

QStringList sampleBaseCandidates(const QString &programFolder)
{
    const QString program = withTrailingSeparator(programFolder);
    return {program + SampleBaseName,
            QDir::cleanPath(program + QStringLiteral("../share/svazkovna/") + SampleBaseName)};
}

QString sampleBasePath(const QString &programFolder)
{
    for (const QString &candidate : sampleBaseCandidates(programFolder)) {
        // holdsBase gets the folder with a trailing separator, while the path returned keeps the
        // candidate's form without one.
        if (holdsBase(withTrailingSeparator(candidate)))
            return candidate;
    }
    return {};
}

} // namespace ProgramFiles
