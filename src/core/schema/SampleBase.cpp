/*
 * Builds a base from a UTF-8 text source of "key: value" lines grouped under [kniha] and
 * [spisovatel] headings. The base's own keys stand before the first heading. Parser fills a
 * BaseState in place: the record being read lives in its collection's spare slot and is committed
 * when the next heading or the end arrives. Parsing stops at the first error, which carries its
 * line number. build reads the file and parses it completely before touching the folder. It then
 * creates the folder, takes the base lock and writes the header, items and record files in that
 * order, stopping at the first failure.
 */
#include "core/schema/SampleBase.h"

#include "core/items/ItemNames.h"
#include "core/schema/BaseCreator.h"
#include "core/schema/RequiredItems.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/BaseLoader.h"
#include "core/storage/BaseLock.h"
#include "core/storage/Cp1250.h"
#include "core/storage/CzechPlural.h"
#include "core/storage/PartNumber.h"

#include <QDir>
#include <QFile>

#include <cstring>
#include <limits>

namespace SampleBase {

namespace {

// 16 << 20 bytes, i.e. 16 MiB; build reads one byte more to tell a file of exactly this size from
// a longer one.
constexpr qint64 MaxSourceSize = 16 << 20;

class Parser {
public:
    Parser(BaseState &base, QString *error) : m_base(base), m_error(error) {}

    // Empties books, writers and visible items first, so a reused BaseState keeps nothing of an
    // earlier parse. Trimming also drops the CR of CR LF line ends.
    bool run(const QByteArray &source)
    {
        m_base.books.reset();
        m_base.writers.reset();
        m_base.VisibleItems.reset();
        const QStringList lines = QString::fromUtf8(source).split(u'\n');
        for (const QString &raw : lines) {
            ++m_line;
            const QString line = raw.trimmed();
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            if (!(line.startsWith(u'[') ? startRecord(line) : keyValue(line)))
                return false;
        }
        // The last record has no following heading, so it is checked and committed here.
        if (!finishRecord())
            return false;
        if (!m_seenName || !m_seenItems) {
            m_line = 0;
            return fail(QStringLiteral("chybí jméno báze nebo položky"));
        }
        return true;
    }

private:
    enum class Section { Base, Book, Writer };

    // Always returns false, so callers can write return fail(...).
    bool fail(const QString &why)
    {
        *m_error = m_line > 0 ? QStringLiteral("Řádek %1: %2").arg(m_line).arg(why) : why;
        return false;
    }

    // Closes the previous record before opening the next; an unknown heading fails without
    // changing the section. A new book starts from a default record with its four part bytes
    // preset. Clearing m_keys makes the duplicate check per record.
    bool startRecord(const QString &line)
    {
        if (!finishRecord())
            return false;
        if (line == QStringLiteral("[kniha]")) {
            m_section = Section::Book;
            m_base.books.spare() = BookRecord{};
            std::memcpy(m_base.books.spare().part.bytes.data(), "0101", 4);
        } else if (line == QStringLiteral("[spisovatel]")) {
            m_section = Section::Writer;
            m_base.writers.spare() = WriterRecord{};
            m_titles = 0;
        } else {
            return fail(QStringLiteral("neznámý oddíl %1").arg(line));
        }
        m_keys.clear();
        // Remembered so an incomplete record's error points at its heading, not the line where it
        // ended.
        m_recordLine = m_line;
        return true;
    }

    bool finishRecord()
    {
        // In the base section, before any heading, there is nothing to commit.
        if (m_section == Section::Book) {
            const BookRecord &book = m_base.books.spare();
            if (CleanFixed(book.title).isEmpty() || CleanFixed(book.author).isEmpty()) {
                m_line = m_recordLine;
                return fail(QStringLiteral("kniha musí mít jméno knihy i jméno autora"));
            }
            m_base.books.commitSpare();
        } else if (m_section == Section::Writer) {
            if (CleanFixed(m_base.writers.spare().name).isEmpty()) {
                m_line = m_recordLine;
                return fail(QStringLiteral("spisovatel musí mít jméno"));
            }
            m_base.writers.commitSpare();
        }
        return true;
    }

    // Rejects any character the CP1250 conversion turns into '?', except '?' itself, then text
    // longer than the field width in characters; the field is written only after both checks, so a
    // failure leaves it as it was.
    bool setText(char *field, std::size_t width, const QString &value)
    {
        for (QChar c : value) {
            if (Cp1250::fromUnicode(c) == '?' && c != u'?')
                return fail(QStringLiteral("znak %1 nelze v bázi uložit").arg(c));
        }
        if (std::size_t(value.size()) > width)
            return fail(QStringLiteral("text je delší než %1").arg(CzechPlural::counted(qint64(width), CzechPlural::Character)));
        SetFixed(field, width, value);
        return true;
    }

    // The width comes from the FixedText size, so it always matches the field.
    template <std::size_t N>
    bool setText(FixedText<N> &field, const QString &value)
    {
        return setText(field.bytes.data(), N, value);
    }

    bool number(const QString &value, int low, int high, int *into)
    {
        bool ok = false;
        *into = value.toInt(&ok);
        if (!ok || *into < low || *into > high)
            return fail(QStringLiteral("očekávám celé číslo od %1 do %2").arg(low).arg(high));
        return true;
    }

    // Splits at the first colon, so a value may contain colons. The duplicate check in the base
    // section spans every key before the first heading.
    bool keyValue(const QString &line)
    {
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            return fail(QStringLiteral("očekávám „klíč: hodnota“"));
        const QString key = line.left(colon).trimmed();
        const QString value = line.mid(colon + 1).trimmed();
        // Titles repeat; every other key is given once per record.
        if (key != QStringLiteral("Titul")) {
            if (m_keys.contains(key))
                return fail(QStringLiteral("klíč %1 je uveden dvakrát").arg(key));
            m_keys.append(key);
        }
        switch (m_section) {
        case Section::Base: return baseValue(key, value);
        case Section::Book: return bookValue(key, value);
        case Section::Writer: return writerValue(key, value);
        }
        return false;
    }

    bool baseValue(const QString &key, const QString &value)
    {
        if (key == QStringLiteral("Jméno báze")) {
            m_seenName = true;
            return setText(m_base.header.name, value);
        }
        if (key == QStringLiteral("Vlastník"))
            return setText(m_base.header.owner, value);
        // Every number is checked against [0, Item::Count - 1], and the whole list by
        // RequiredItems, before any is stored, so a failing list adds nothing.
        if (key == QStringLiteral("Položky")) {
            QVector<qint32> items;
            for (const QString &part : value.split(u',')) {
                int item = 0;
                if (!number(part.trimmed(), 0, Item::Count - 1, &item))
                    return false;
                items.append(item);
            }
            if (RequiredItems::check(items) != RequiredItems::Check::Passed)
                return fail(QStringLiteral("položky musí začínat jménem knihy a obsahovat jméno autora"));
            for (qint32 item : items)
                m_base.VisibleItems.append(item);
            m_seenItems = true;
            return true;
        }
        return fail(QStringLiteral("neznámý klíč %1").arg(key));
    }

    bool bookValue(const QString &key, const QString &value)
    {
        BookRecord &book = m_base.books.spare();
        // Book keys are item names; indexOf gives the item number, or -1 for an unknown name.
        const int item = int(ItemNames().indexOf(key));
        int n = 0;
        switch (item) {
        case -1:
            return fail(QStringLiteral("neznámá položka %1").arg(key));
        case Item::Rating:
            if (!number(value, 1, 9, &n))
                return false;
            book.rating = qint16(n);
            return true;
        case Item::Pages:
            if (!number(value, 1, std::numeric_limits<qint16>::max(), &n))
                return false;
            book.pages = qint16(n);
            return true;
        // Written as volume/count, each 1 to 99, e.g. "2/3". Any other shape, such as "2/3/4" or a
        // half out of range, ends with the format message, which replaces the one number set.
        case Item::Part: {
            const QStringList halves = value.split(u'/');
            int volume = 0, count = 0;
            if (halves.size() != 2 || !number(halves.at(0).trimmed(), 1, 99, &volume)
                || !number(halves.at(1).trimmed(), 1, 99, &count))
                return fail(QStringLiteral("číslo dílu se píše jako díl/počet dílů"));
            book.part = EncodePart(volume, count);
            return true;
        }
        // Stored as encoded text, with no character or length check here.
        case Item::Copies:
            book.copies = Cp1250::encode(value);
            return true;
        // Every other item is a fixed text field; fixedItemField finds it and gives its width.
        default: {
            std::size_t width = 0;
            char *field = fixedItemField(book, item, &width);
            return setText(field, width, value);
        }
        }
    }

    bool writerValue(const QString &key, const QString &value)
    {
        WriterRecord &writer = m_base.writers.spare();
        if (key == QStringLiteral("Jméno"))
            return setText(writer.name, value);
        if (key == QStringLiteral("Životní data"))
            return setText(writer.lifeDates, value);
        if (key == QStringLiteral("Poznámka"))
            return setText(writer.note, value);
        // The only repeatable key; m_titles counts this writer's titles and gives the slot for the
        // next.
        if (key == QStringLiteral("Titul")) {
            // The program fills 100 of the 101 slots.
            if (m_titles >= WriterTitleSlots - 1)
                return fail(QStringLiteral("spisovatel má víc než %1")
                                .arg(CzechPlural::counted(WriterTitleSlots - 1, CzechPlural::Title)));
            return setText(writer.books[std::size_t(m_titles++)], value);
        }
        return fail(QStringLiteral("neznámý klíč %1").arg(key));
    }

    BaseState &m_base;
    QString *m_error;
    Section m_section = Section::Base;
    QStringList m_keys;
    int m_line = 0;
    int m_recordLine = 0;
    int m_titles = 0;
    bool m_seenName = false;
    bool m_seenItems = false;
};

} // namespace

// A fresh header with empty name and owner leaves both empty when the source omits them. After a
// failure, base holds what was read up to the error.
bool parse(const QByteArray &source, BaseState &base, QString *error)
{
    base.header = newHeader({}, {});
    return Parser(base, error).run(source);
}

bool build(const QString &sourcePath, const QString &folder, QString *error)
{
    QFile file(sourcePath);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Soubor %1 nelze otevřít.").arg(sourcePath);
        return false;
    }
    // Reading one byte past the limit detects a too-large file without reading all of it.
    const QByteArray source = file.read(MaxSourceSize + 1);
    if (source.size() > MaxSourceSize) {
        *error = QStringLiteral("Soubor %1 je příliš velký.").arg(sourcePath);
        return false;
    }
    BaseState base;
    // Parsing comes first, so a faulty source creates no folder and writes nothing.
    if (!parse(source, base, error))
        return false;
    base.folder = withTrailingSeparator(folder);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("Složku %1 nelze vytvořit.").arg(folder);
        return false;
    }
    BaseLock lock(folder);
    // Only a lock reported as held elsewhere stops the build; any other result goes on.
    if (lock.tryLock() == BaseLock::Result::Held) {
        *error = lock.heldMessage();
        return false;
    }
    QVector<qint32> items(base.VisibleItems.begin(), base.VisibleItems.end());
    // Name and owner are turned back into text through CleanFixed. Each later write runs only if
    // the earlier ones succeeded, so a failure leaves later files unwritten and reports only the
    // first.
    WriteFailure failure = BaseCreator::writeHeaderFile(folder, CleanFixed(base.header.name),
                                                        CleanFixed(base.header.owner));
    if (!failure.failed())
        failure = BaseCreator::writeItemsFile(folder, items);
    if (!failure.failed())
        failure = BaseLoader::saveRecordFiles(base);
    if (failure.failed()) {
        *error = QStringLiteral("Soubory báze ve složce %1 nelze zapsat: %2").arg(folder, failure.description);
        return false;
    }
    return true;
}

} // namespace SampleBase
