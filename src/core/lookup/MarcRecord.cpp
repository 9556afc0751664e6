/*
 * Turns a MARC21 record into a MarcRecord and looks up its fields. fromIso2709 hands the binary
 * record to YAZ, which rewrites it as MARCXML in UTF-8, converting from MARC-8 when needed.
 * fromMarcXml then reads that XML into the leader and an ordered list of fields. Callers query the
 * fields by tag and the subfields by code. The lookups return pointers into the record's own field
 * list, so those pointers stay valid only while that list is not changed.
 */
#include "core/lookup/MarcRecord.h"

#include <QUtf8StringView>
#include <QXmlStreamReader>

#include <yaz/marcdisp.h>
#include <yaz/wrbuf.h>
#include <yaz/yaz-iconv.h>

#include <limits>
#include <memory>
#include <type_traits>

// Scans the subfields in stored order and stops at the first matching code, so a field with a
// repeated code yields only its first value.
QString MarcRecord::Field::subfield(QChar code) const
{
    for (const Subfield &s : subfields) {
        if (s.code == code)
            return s.value;
    }
    return {};
}

// Collects every matching subfield value in stored order, so repeated codes are all kept; the list
// is empty when none match.
QStringList MarcRecord::Field::values(QChar code) const
{
    QStringList result;
    for (const Subfield &s : subfields) {
        if (s.code == code)
            result.append(s.value);
    }
    return result;
}

// Gives pointers into fields, in record order; they dangle once fields is changed or the record is
// destroyed.
QList<const MarcRecord::Field *> MarcRecord::all(const QString &tag) const
{
    QList<const Field *> result;
    for (const Field &field : fields) {
        if (field.tag == tag)
            result.append(&field);
    }
    return result;
}

const MarcRecord::Field *MarcRecord::first(const QString &tag) const
{
    for (const Field &field : fields) {
        if (field.tag == tag)
            return &field;
    }
    return nullptr;
}

// The size check also keeps the length within int, which is the type yaz_marc_decode_wrbuf takes.
bool MarcRecord::fromIso2709(const QByteArray &bytes, MarcRecord *record, QString *error)
{
    // The leader (24 bytes) says how long the record is and how it is coded.
    if (bytes.size() < 24 || bytes.size() > std::numeric_limits<int>::max()) {
        *error = QStringLiteral("Záznam MARC je poškozený.");
        return false;
    }
    // The unique_ptr frees the YAZ handle on every return path; the handle is set to write MARCXML
    // so that fromMarcXml can read the result.
    const std::unique_ptr<std::remove_pointer_t<yaz_marc_t>, void (*)(yaz_marc_t)> marc(yaz_marc_create(),
                                                                                       yaz_marc_destroy);
    yaz_marc_xml(marc.get(), YAZ_MARC_MARCXML);
    yaz_iconv_t convert = nullptr;
    // Some catalogues send UTF-8 without saying so in the leader; MARC-8
    // with diacritics is never valid UTF-8, so valid UTF-8 is taken as such.
    const bool utf8 = bytes.at(9) == 'a' || QUtf8StringView(bytes).isValidUtf8();
    if (!utf8) {
        // When YAZ has no MARC-8 converter, the record is decoded without conversion.
        convert = yaz_iconv_open("utf-8", "marc8");
        if (convert)
            yaz_marc_iconv(marc.get(), convert);
    }
    WRBUF xml = wrbuf_alloc();
    // A non-positive result means YAZ found no record; the text is copied out first, because the
    // buffer and the converter are freed on the failure path too.
    const int read = yaz_marc_decode_wrbuf(marc.get(), bytes.constData(), int(bytes.size()), xml);
    const QByteArray text(wrbuf_buf(xml), qsizetype(wrbuf_len(xml)));
    wrbuf_destroy(xml);
    if (convert)
        yaz_iconv_close(convert);
    if (read <= 0) {
        *error = QStringLiteral("Záznam MARC je poškozený.");
        return false;
    }
    return fromMarcXml(text, record, error);
}

// The record is reset first, so fields never pile up across calls; on failure it may still hold
// what was read before the error.
bool MarcRecord::fromMarcXml(const QByteArray &xml, MarcRecord *record, QString *error)
{
    *record = MarcRecord();
    QXmlStreamReader reader(xml);
    Field *field = nullptr;
    bool seenRecord = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QStringView name = reader.name();
        const QXmlStreamAttributes attributes = reader.attributes();
        if (name == u"record") {
            seenRecord = true;
        } else if (name == u"leader") {
            record->leader = reader.readElementText();
        } else if (name == u"controlfield") {
            Field control;
            control.tag = attributes.value(QLatin1StringView("tag")).toString();
            control.controlValue = reader.readElementText();
            record->fields.append(control);
            // Subfields that follow a control field have no data field to join, so they are
            // dropped.
            field = nullptr;
        } else if (name == u"datafield") {
            Field data;
            data.tag = attributes.value(QLatin1StringView("tag")).toString();
            data.indicators = attributes.value(QLatin1StringView("ind1")).toString() + attributes.value(QLatin1StringView("ind2")).toString();
            record->fields.append(data);
            // field points at the data field just appended; it is used only until the next append
            // reassigns or clears it, so a growing list cannot leave it stale.
            field = &record->fields.last();
        } else if (name == u"subfield" && field) {
            const QString code = attributes.value(QLatin1StringView("code")).toString();
            const QString value = reader.readElementText();
            // Only the first character of the code attribute is kept, and a subfield without a
            // code is dropped.
            if (!code.isEmpty())
                field->subfields.append({code.at(0), value});
        }
    }
    // A document with no record element counts as damaged even when the XML is well formed.
    if (reader.hasError() || !seenRecord) {
        *error = QStringLiteral("Záznam MARC je poškozený.");
        return false;
    }
    return true;
}
