#pragma once

#include <QString>
#include <QStringList>

// Where the files that come with the program live: beside the program in a
// build tree or a portable copy, or under <prefix>/share/svazkovna for a
// program installed in <prefix>/bin.
namespace ProgramFiles {

// The places the manual may be in, most likely first.
QStringList manualCandidates(const QString &programFolder);

// The first of those that exists as a file; empty when there is none.
QString manualPath(const QString &programFolder);

// The places the shipped sample base may be in, most likely first.
QStringList sampleBaseCandidates(const QString &programFolder);

// The first of those that holds a base; empty when there is none.
QString sampleBasePath(const QString &programFolder);

} // namespace ProgramFiles
