/*
 * Writes a list of book records as an HTML table in the Windows-1250 code page, optionally with
 * each note on a page of its own. ExportDoHtml opens the result file through the atomic file
 * factory and writes the head and header row. For each record, writeRow asks rowRoom for an upper
 * bound on the row's size, and room flushes the in-memory block to the page when that much would
 * not fit. The row's pieces are then copied into the block by put, putEscaped or putExactText. A
 * note cell becomes a link to a memo page that makeMemoBytes writes at once. Note pages that fail
 * are collected and added to the success message, while a failure of the main page ends the
 * export.
 */
#include "core/export/HtmlExporter.h"

#include "core/items/ItemNames.h"
#include "core/items/ItemText.h"
#include "core/storage/BookTexts.h"
#include "core/storage/Cp1250.h"
#include "core/storage/Numbers.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace {

// The fixed parts of a row, as writeRow puts them.
constexpr QByteArrayView RowOpen = "   <TR>\r\n";
constexpr QByteArrayView RowClose = "   </TR>\r\n";
constexpr QByteArrayView CellOpen = "  <TD>";
constexpr QByteArrayView CellClose = "</TD>\r\n";
// The link is relative to the page and uses a backslash before the file name.
constexpr QByteArrayView LinkOpen = "<a href=\"memo\\";
constexpr QByteArrayView LinkTargetNew = "\" target=\"_blank\">";
constexpr QByteArrayView LinkTargetSame = "\" >";
constexpr QByteArrayView LinkClose = "</a>  ";
// The most digits numberDigits gives for a 16-bit number: "-32768".
constexpr qsizetype ShortNumberMost = 6;

// Page numbers come from the running counter in writeRow, so page 0 is "memo0.htm".
QByteArray notePageName(int notePage)
{
    return "memo" + QByteArray::number(notePage) + ".htm";
}

QByteArrayView metaLine()
{
    // Declares windows-1250 so that the bytes produced by Cp1250 are read as meant.
    return "<meta HTTP-Equiv=\"Content-Type\" CONTENT=\"text/html; charset=windows-1250\">";
}

const QByteArray &noteLinkText()
{
    // Encoded once, on first use.
    static const QByteArray text = Cp1250::encode(u"Poznámka");
    return text;
}

// The back link's target is a file name inside an attribute value.
QByteArray attributeText(const QString &text)
{
    // The quote is replaced after escaping, so the "&" of "&quot;" is not escaped a second time.
    return HtmlExporter::htmlText(text).replace('"', QByteArrayLiteral("&quot;"));
}

bool needsEscape(char c)
{
    return c == '&' || c == '<' || c == '>';
}

QByteArrayView escaped(char c)
{
    // Only valid for a byte that needsEscape accepts; any other byte yields "&gt;".
    return c == '&' ? QByteArrayView("&amp;") : c == '<' ? QByteArrayView("&lt;") : QByteArrayView("&gt;");
}

} // namespace

// A null factory is replaced by the default one, and the missing text is escaped once here for
// every row.
HtmlExporter::HtmlExporter(const BaseState &base, const ExportOptions &options, const AtomicFileFactory &factory)
    : m_base(base), m_options(options), m_factory(factory ? factory : defaultAtomicFileFactory()),
      m_missing(htmlText(options.missingText)), m_noteFolder(noteFolder(options.resultFile))
{
}

QString HtmlExporter::noteFolder(const QString &resultFile)
{
    // For example, "/data/list.htm" gives "/data/memo".
    return QFileInfo(resultFile).absolutePath() + QStringLiteral("/memo");
}

QStringList HtmlExporter::notePageFiles(const QVector<int> &records) const
{
    QStringList files;
    // With note pages off, or with no Note item, no page is written.
    const qsizetype noteColumns = m_options.notePages ? m_options.items.count(Item::Note) : 0;
    if (noteColumns == 0)
        return files;
    // Counted as writeRow numbers them: one page per non-empty note cell.
    QByteArray scratch;
    for (int record : records) {
        const BookRecord *book = exportedBook(m_base, record);
        // A missing record or an empty visible note gets the missing text in writeRow, not a page.
        if (!book || visibleBytes(textItemBytes(*book, Item::Note), scratch).isEmpty())
            continue;
        // Each Note column of a qualifying row gets its own page, numbered by the list's size. For
        // example, two Note columns and notes in rows 1 and 3 give memo0 to memo3.
        for (qsizetype column = 0; column < noteColumns; ++column)
            files.append(m_noteFolder + QStringLiteral("/memo") + QString::number(files.size()) +
                         QStringLiteral(".htm"));
    }
    return files;
}

void HtmlExporter::appendHtmlBytes(QByteArray &out, QByteArrayView cp1250)
{
    // Runs without a character to escape go in whole.
    const char *run = cp1250.data();
    const char *const end = run + cp1250.size();
    for (const char *p = run; p != end; ++p) {
        if (!needsEscape(*p))
            continue;
        // The bytes before the special character go in as one piece, then its entity.
        out.append(run, p - run);
        out.append(escaped(*p));
        run = p + 1;
    }
    out.append(run, end - run);
}

QByteArray HtmlExporter::htmlText(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char byte = Cp1250::fromUnicode(c);
        // fromUnicode gives '?' for a character the code page lacks, so only a real '?' is kept as
        // it stands.
        if (byte != '?' || c == u'?') {
            if (needsEscape(byte))
                out.append(escaped(byte));
            else
                out.append(byte);
            continue;
        }
        char32_t code = c.unicode();
        // A full surrogate pair becomes one reference, for example U+1F600 becomes "&#128512;". A
        // lone surrogate becomes "&#65533;".
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(c, text[++i]);
        else if (c.isSurrogate())
            code = 0xFFFD;
        out += "&#" + QByteArray::number(quint32(code)) + ';';
    }
    return out;
}

void HtmlExporter::room(qsizetype bytes)
{
    // The block is flushed before it is replaced, so no text is lost. A block that has grown never
    // shrinks back, and a failed flush is caught by the check after each row.
    if (m_used + bytes > m_capacity) {
        flush();
        if (bytes > m_capacity) {
            m_block.reset(new char[std::size_t(bytes)]);
            m_capacity = bytes;
        }
    }
}

void HtmlExporter::put(QByteArrayView bytes)
{
    // There is no growth here: the caller must have called room for at least these bytes.
    Q_ASSERT(m_used + bytes.size() <= m_capacity);
    std::memcpy(m_block.get() + m_used, bytes.data(), std::size_t(bytes.size()));
    m_used += bytes.size();
}

void HtmlExporter::putExactText(const QString &text)
{
    // The page is in the code page; what it lacks goes as a reference.
    QByteArray run;
    for (const char32_t ch : text.toUcs4()) {
        // A character above U+FFFF never reaches fromUnicode; it always becomes a numeric
        // reference.
        const QChar single = ch <= 0xFFFF ? QChar(char16_t(ch)) : QChar();
        const char byte = ch <= 0xFFFF ? Cp1250::fromUnicode(single) : '?';
        if (byte != '?' || single == u'?') {
            run.append(byte);
            continue;
        }
        // The bytes gathered so far go out escaped before the reference, which keeps the
        // characters in order.
        putEscaped(run);
        run.clear();
        put(QByteArray("&#") + QByteArray::number(quint32(ch)) + ';');
    }
    putEscaped(run);
}

void HtmlExporter::putEscaped(QByteArrayView bytes)
{
    // The worst case is every byte becoming "&amp;", five bytes for one.
    Q_ASSERT(m_used + 5 * bytes.size() <= m_capacity);
    char *out = m_block.get() + m_used;
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    // Eight bytes at a time while none of them needs escaping: a byte of a
    // word equals c exactly when the word xor c has a zero byte there.
    constexpr quint64 ones = 0x0101010101010101ull;
    constexpr quint64 highs = 0x8080808080808080ull;
    const auto holds = [](quint64 word, unsigned char c) {
        const quint64 x = word ^ (ones * c);
        // (x - ones) sets the high bit of a byte that was zero, and ~x clears the bits of bytes
        // whose own high bit was set. The result is nonzero exactly when some byte of x is zero.
        return ((x - ones) & ~x & highs) != 0;
    };
    while (p != end) {
        // A word with a special character, or a tail shorter than eight bytes, is copied byte by
        // byte. For 20 bytes with '<' at 10, bytes 0–7 go as one word, 8–15 one at a time, and
        // 16–19 one at a time.
        if (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, sizeof word);
            if (!holds(word, '&') && !holds(word, '<') && !holds(word, '>')) {
                std::memcpy(out, p, sizeof word);
                out += sizeof word;
                p += sizeof word;
                continue;
            }
        }
        const int stop = int(std::min<qsizetype>(8, end - p));
        for (int i = 0; i < stop; ++i, ++p) {
            if (needsEscape(*p)) {
                const QByteArrayView entity = escaped(*p);
                std::memcpy(out, entity.data(), std::size_t(entity.size()));
                out += entity.size();
            } else {
                *out++ = *p;
            }
        }
    }
    m_used = out - m_block.get();
}

void HtmlExporter::line(QByteArrayView bytes)
{
    // The room covers the CR LF as well.
    room(bytes.size() + 2);
    put(bytes);
    put("\r\n");
}

bool HtmlExporter::flush()
{
    // After a failed write the block is only emptied: the export stops.
    const bool written = !m_page->failure().failed() && (m_used == 0 || m_page->write(m_block.get(), m_used));
    m_used = 0;
    return written;
}

ExportResult HtmlExporter::failure(const QString &path, const QString &reason)
{
    // Cancelling the page leaves the result file as it was.
    if (m_page)
        m_page->cancel();
    ExportResult result;
    result.message = ExportTexts::CannotCreate;
    result.title = ExportTexts::FailureTitle;
    result.detail = reason.isEmpty() ? path : path + QStringLiteral(": ") + reason;
    return result;
}

ExportResult HtmlExporter::ExportDoHtml(const QVector<int> &records, const ProgressFn &progress)
{
    m_page = m_factory(m_options.resultFile);
    if (!m_page->open())
        return failure(m_options.resultFile, m_page->failure().description);
    // Without the note folder the page is still written; its note pages are reported.
    m_noteFolderMade = !m_options.notePages || QDir().mkpath(m_noteFolder);
    m_failedNotes.clear();
    // At least one byte, so room's growth logic also works for a zero or negative block size.
    m_capacity = std::max<qsizetype>(m_blockSize, 1);
    m_block.reset(new char[std::size_t(m_capacity)]);
    m_used = 0;

    // Escaped once and used in both the TITLE element and the heading.
    const QByteArray title = htmlText(m_options.title);
    line("<html>");
    line("<HEAD>");
    line(metaLine());
    line("  <TITLE>");
    line(title);
    line("  </TITLE>");
    line("</HEAD>");
    line("<BODY>");
    line("<p>");
    line("<h1>" + title + "</h1>");
    line("</p>");
    // The border value is the leading number of the option text, written without quotes.
    line("<TABLE BORDER=" + htmlText(NumberText(LeadingNumber(m_options.borderText))) + '>');
    line("   <TR>");
    for (int item : std::as_const(m_options.items)) {
        const QString name = itemName(item);
        line("  <TH>" + htmlText(name) + "</TH>");
    }
    line("   </TR>");

    // One counter runs across all rows, so page numbers continue from row to row.
    int notePage = 0;
    const qsizetype n = records.size();
    for (qsizetype k = 0; k < n; ++k) {
        // exportedBook may give null; writeRow then fills every cell with the missing text.
        writeRow(exportedBook(m_base, records[k]), notePage);
        // Stops at the first write failure; the final flush then fails and the failure is
        // returned.
        if (m_page->failure().failed())
            break;
        if (progress)
            progress(double(k + 1) * 100.0 / double(n));
    }
    line("</BODY>");
    line("</HTML>");
    if (!flush() || !m_page->commit())
        return failure(m_options.resultFile, m_page->failure().description);

    ExportResult result;
    result.ok = true;
    result.message = ExportTexts::HtmlSaved;
    result.title = ExportTexts::SuccessTitle;
    // Failed note pages do not make the export fail; the message says whether the folder or the
    // pages were at fault.
    if (!m_failedNotes.isEmpty()) {
        result.message += QStringLiteral("\r\n\r\n")
            + (m_noteFolderMade ? QStringLiteral("Tyto stránky poznámek se nepodařilo zapsat do složky %1: %2.")
                                : QStringLiteral("Složku poznámek %1 nelze vytvořit, proto chybí stránky "
                                                 "poznámek: %2."))
                  .arg(QDir::toNativeSeparators(m_noteFolder), m_failedNotes.join(QStringLiteral(", ")));
        result.detail = m_failedNotes.join(u'\n');
    }
    return result;
}

const QByteArray &HtmlExporter::partText(const BookRecord &book)
{
    // Cached per book, with htmlText as the conversion, so rowRoom and writeRow share one result.
    return m_partTexts.text(book, [](const QString &text) { return htmlText(text); });
}

void HtmlExporter::putNumber(const BookRecord &book, int item)
{
    if (item == Item::Part) {
        put(partText(book));
        return;
    }
    NumberDigits digits;
    // The digits go into a buffer on the stack that lives only for this call.
    put(numberDigits(book, item, digits));
}

// The most a row can take, counted from the same pieces writeRow puts: a text
// value escaped at five bytes a byte, the missing text, or a note link.
qsizetype HtmlExporter::rowRoom(const BookRecord *book, int notePage)
{
    qsizetype most = RowOpen.size() + RowClose.size();
    for (int item : std::as_const(m_options.items)) {
        if (!itemHasText(item))
            continue;
        // The missing text is the floor, since it is what a null book or empty value produces.
        qsizetype value = m_missing.size();
        if (book) {
            if (item == Item::Part)
                value = std::max(value, partText(*book).size());
            else if (item == Item::Rating || item == Item::Pages)
                value = std::max(value, ShortNumberMost);
            else
                value = std::max(value, 5 * textItemBytes(*book, item).size());
            // A whole text: every unit escaped or a character reference.
            if (!book->exact.isEmpty() && book->exact.has(item))
                value = std::max(value, 10 * book->exact.text(item).size());
            if (item == Item::Note && m_options.notePages) {
                // The longer of the two targets is counted, whichever the options choose.
                const qsizetype link = LinkOpen.size() + notePageName(notePage).size() +
                                       std::max(LinkTargetNew.size(), LinkTargetSame.size()) +
                                       noteLinkText().size() + LinkClose.size();
                value = std::max(value, link);
            }
        }
        most += CellOpen.size() + value + CellClose.size();
    }
    return most;
}

void HtmlExporter::writeRow(const BookRecord *book, int &notePage)
{
    // All room is made before the first put, so a row is never split by a flush.
    room(rowRoom(book, notePage));

    put(RowOpen);
    for (int item : std::as_const(m_options.items)) {
        if (!itemHasText(item))
            continue;
        put(CellOpen);
        if (!book) {
            put(m_missing);
        } else if (itemIsNumber(item)) {
            putNumber(*book, item);
        } else if (!book->exact.isEmpty() && BookTexts::hasExactText(*book, item)
                   && (item != Item::Note || !m_options.notePages)) {
            putExactText(BookTexts::text(*book, item));
        } else {
            // When the field holds NULs, the visible bytes are gathered in m_scratch.
            const QByteArrayView value = visibleBytes(textItemBytes(*book, item), m_scratch);
            if (value.isEmpty()) {
                put(m_missing);
            } else if (item != Item::Note || !m_options.notePages) {
                putEscaped(value);
            } else {
                const QByteArray page = notePageName(notePage);
                const QByteArray heading = CleanFixedBytes(book->author) + ", " + CleanFixedBytes(book->title);
                // The link is written even when the page is not, and the page's name is recorded
                // as failed.
                if (!m_noteFolderMade || !makeMemoBytes(QString::fromLatin1(page), value, heading))
                    m_failedNotes.append(QString::fromLatin1(page));
                put(LinkOpen);
                put(page);
                put(m_options.newWindow ? LinkTargetNew : LinkTargetSame);
                put(noteLinkText());
                put(LinkClose);
                // The counter advances only when a link is written, which matches the numbering in
                // notePageFiles.
                ++notePage;
            }
        }
        put(CellClose);
    }
    put(RowClose);
}

bool HtmlExporter::MakeMemo(const QString &strSoubor, const QString &strMemo, const QString &strTitulek)
{
    // Converts both texts to the code page, then takes the same path as the pages of ExportDoHtml.
    return makeMemoBytes(strSoubor, Cp1250::encode(strMemo), Cp1250::encode(strTitulek));
}

// Memo and title are code page bytes, as the records hold them.
bool HtmlExporter::makeMemoBytes(const QString &fileName, QByteArrayView memo, QByteArrayView title)
{
    QByteArray escapedTitle;
    appendHtmlBytes(escapedTitle, title);
    QByteArray page;
    // Only an estimate; the array grows if the escaped memo is longer.
    page.reserve(memo.size() * 2 + title.size() * 2 + 512);
    const auto add = [&page](QByteArrayView text) {
        page.append(text);
        page.append("\r\n");
    };
    add("<html>");
    add("<HEAD>");
    add(metaLine());
    add("  <TITLE>");
    add(escapedTitle);
    add("  </TITLE>");
    add("</HEAD>");
    add("<BODY>");
    add("<h1>" + escapedTitle + "</h1>");
    add("<p>");
    QByteArray escapedMemo;
    appendHtmlBytes(escapedMemo, memo);
    add(escapedMemo);
    add("</p>");
    if (m_options.backLink) {
        add("<p>");
        // ".." leads from the memo folder back to the result page, named by its file name alone.
        add("<a href=\"..\\" + attributeText(QFileInfo(m_options.resultFile).fileName()) + "\">"
            + Cp1250::encode(u"Zpět") + "</a>");
        add("</p>");
    }
    add("</BODY>");
    add("</HTML>");
    // Success means that writeFileAtomically reported no failure for this file.
    return !writeFileAtomically(m_noteFolder + u'/' + fileName, page, m_factory).failed();
}
