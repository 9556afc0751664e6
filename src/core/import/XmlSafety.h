#pragma once

#include <QString>

class QXmlStreamReader;

// Files from other programs may declare XML entities that expand into
// gigabytes ("billion laughs") or point at files of this computer. The
// collections and catalogue exports the import reads never declare any, so
// a document whose DTD declares one is refused before any text is read.
namespace XmlSafety {

// True for the DTD the reader stands at when it declares no entity.
bool dtdIsHarmless(const QXmlStreamReader &reader);
// Why such a file is refused, in one Czech sentence.
QString refusedDtdMessage();

} // namespace XmlSafety
