#pragma once

#include <QString>

namespace AuthorName {

// A person's name the way the base writes authors: surname first, without a
// comma ("Němcová Božena"), whether the file says "Božena Němcová" or
// "Němcová, Božena". A single word stays as it is; blanks are collapsed.
QString surnameFirst(const QString &name);

} // namespace AuthorName
