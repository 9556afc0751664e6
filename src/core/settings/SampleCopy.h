#pragma once

#include <QString>

#include <optional>

// The sample base shipped with the program, copied where the user can keep
// and change it: the shipped copy stays as installed (and read-only).
namespace SampleCopy {

// `name` inside `parent` when free, else "name (2)", "name (3)", …
QString freeFolder(const QString &parent, const QString &name);

// Copies the base files of `sample` into a new folder of `parent` named
// after it; the copied files can be written by the user. The new folder
// (ending with '/'), or nothing with a Czech message in `error`; a failed
// copy leaves no half-made folder behind.
std::optional<QString> copyInto(const QString &sample, const QString &parent, QString *error);

} // namespace SampleCopy
