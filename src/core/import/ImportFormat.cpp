/*
 * Recognises an import file's format from its first bytes and converts formats to and from their
 * command-line names. recognise tries a zip signature first, then XML markers after a UTF-8 byte
 * order mark and blanks, then an ISO 2709 leader. Anything that passes none of these checks is
 * read as CSV.
 */
#include "core/import/ImportFormat.h"

namespace {

// Only the digits at positions 0–4 and 12–16 and the "22" at 10–11 are tested; the byte at
// position 5 is not looked at.
bool isIso2709Leader(const QByteArray &head)
{
    // Five digits of record length, a status letter and the indicator and
    // subfield-code counts "22" at positions 10–11; base address five digits.
    if (head.size() < 24)
        return false;
    for (int i = 0; i < 5; ++i) {
        if (head[i] < '0' || head[i] > '9')
            return false;
    }
    for (int i = 12; i < 17; ++i) {
        if (head[i] < '0' || head[i] > '9')
            return false;
    }
    return head[10] == '2' && head[11] == '2';
}

QByteArray withoutByteOrderMark(const QByteArray &head)
{
    return head.startsWith("\xEF\xBB\xBF") ? head.mid(3) : head;
}

} // namespace

namespace ImportFormats {

ImportFormat recognise(const QByteArray &head)
{
    // Any zip archive counts as Tellico, without looking inside it.
    if (head.startsWith("PK\x03\x04"))
        return ImportFormat::Tellico;
    const QByteArray text = withoutByteOrderMark(head).trimmed();
    if (text.startsWith('<')) {
        // The Tellico root is checked before the MARC markers, so a Tellico document that also
        // contains "<record" stays Tellico.
        if (text.contains("<tellico"))
            return ImportFormat::Tellico;
        if (text.contains("<record") || text.contains("<collection") || text.contains("marc:"))
            return ImportFormat::Marc;
    }
    // Tested on the untrimmed head, so the leader must start at the very first byte.
    if (isIso2709Leader(head))
        return ImportFormat::Marc;
    return ImportFormat::Csv;
}

QString name(ImportFormat format)
{
    switch (format) {
    case ImportFormat::Tellico:
        return QStringLiteral("tellico");
    case ImportFormat::Marc:
        return QStringLiteral("marc");
    case ImportFormat::Csv:
        // Csv leaves the switch for the shared return below.
        break;
    }
    return QStringLiteral("csv");
}

bool fromName(const QString &text, ImportFormat *format)
{
    // The match ignores case, so "MARC" selects Marc. On no match, *format is left as it was.
    for (ImportFormat candidate : {ImportFormat::Csv, ImportFormat::Tellico, ImportFormat::Marc}) {
        if (text.compare(name(candidate), Qt::CaseInsensitive) == 0) {
            *format = candidate;
            return true;
        }
    }
    return false;
}

} // namespace ImportFormats
