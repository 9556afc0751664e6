/*
 * Holds the nine remembered lists and stores them as a cp1250 text file of sections. Each section
 * is a bracketed box name followed by that box's entries, one per line. The boxes table gives each
 * box its section name and the book item it remembers; lookups by item or by name scan that table.
 * load replaces only the lists whose sections appear. Saving writes every box in table order with
 * CRLF line ends, through an atomic file write.
 */
#include "core/storage/RememberedLists.h"

#include "core/items/ItemNames.h"
#include "core/storage/AtomicFile.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/Cp1250.h"

#include <QFile>

const std::array<RememberedLists::Box, RememberedLists::Count> &RememberedLists::boxes()
{
    // The order of this table is the order in which sections are written. The names must match the
    // section headers of existing files.
    static const std::array<Box, Count> list = {{
        {u"txtDruhVazby", Item::Binding},
        {u"txtMistoVydani", Item::PlaceOfPublication},
        {u"txtPuvodniVydavatel", Item::OriginalPublisher},
        {u"txtAutorIlustraci", Item::Illustrator},
        {u"txtAutorObalky", Item::CoverAuthor},
        {u"txtNazevRady", Item::SeriesName},
        {u"txtVydavatelstvi", Item::Publisher},
        {u"txtEdice", Item::Collection},
        {u"txtPrekladatel", Item::Translator},
    }};
    return list;
}

int RememberedLists::indexOfItem(int item)
{
    for (int i = 0; i < Count; ++i) {
        if (boxes()[std::size_t(i)].item == item)
            return i;
    }
    return -1;
}

int RememberedLists::indexOfName(QStringView name)
{
    for (int i = 0; i < Count; ++i) {
        if (name == QStringView(boxes()[std::size_t(i)].name))
            return i;
    }
    return -1;
}

void RememberedLists::clearAll()
{
    for (QStringList &list : m_lists)
        list.clear();
}

bool RememberedLists::remember(int box, const QString &entry)
{
    QStringList &entries = list(box);
    // The comparison ignores case, so "Odeon" is not added when "ODEON" is already there. Each
    // check scans the whole list.
    const QString lowered = entry.toLower();
    for (const QString &existing : entries) {
        if (existing.toLower() == lowered)
            return false;
    }
    // New entries go at the end, not at a sorted place.
    entries.append(entry);
    return true;
}

void RememberedLists::load(QIODevice &device)
{
    const QStringList lines = readTextLines(device);
    QStringList *current = nullptr;
    for (const QString &line : lines) {
        if (line.startsWith(u'[')) {
            // Any bracket line ends the current section. Lines after an unknown or malformed
            // header are therefore dropped until the next known one.
            current = nullptr;
            if (line.endsWith(u']')) {
                // The brackets are stripped: "[txtEdice]" gives "txtEdice".
                const int box = indexOfName(QStringView(line).mid(1, line.size() - 2));
                if (box >= 0) {
                    current = &list(box);
                    // Clearing at the header makes the file's entries replace those in memory. A
                    // box named twice keeps only its last section's lines.
                    current->clear();
                }
            }
            continue;
        }
        // Lines before the first known section are ignored.
        if (current)
            current->append(line);
    }
}

bool RememberedLists::loadFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened leaves every list untouched.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    load(file);
    return true;
}

QByteArray RememberedLists::fileBytes() const
{
    QString text;
    for (int i = 0; i < Count; ++i) {
        // Every box gets a header, even with an empty list, so a reload clears it as well.
        text += QLatin1Char('[') + QString::fromUtf16(boxes()[std::size_t(i)].name) + QLatin1String("]\r\n");
        for (const QString &entry : list(i))
            text += entry + QLatin1String("\r\n");
    }
    return Cp1250::encode(text);
}

bool RememberedLists::saveFile(const QString &path) const
{
    // Succeeds unless the atomic write reports a failure.
    return !writeFileAtomically(path, fileBytes()).failed();
}
