/*
 * Writes a list of books as one windows-1250 HTML page holding a table, with one row per record
 * and one column per chosen item. When note pages are on, each non-empty note also gets its own
 * page in a memo folder beside the result, linked from the note cell. Record text arrives as code
 * page bytes escaped by appendHtmlBytes, and Unicode text is escaped by htmlText, which turns
 * characters the code page lacks into numeric references. Lines collect in m_buffer and reach the
 * atomic file m_page in chunks, so ExportDoHtml must open m_page before the first line() call, and
 * the page is put in place only by the final flush and commit.
 */
#include "export/HtmlExporter.h"

#include "search/ItemText.h"
#include "storage/Cp1250.h"
#include "storage/ItemNames.h"
#include "storage/Numbers.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Once the buffer reaches this size it is written out, so memory stays bounded however long the
// table is.
constexpr qsizetype FlushSize = 256 * 1024;
const QByteArray LineEnd = QByteArrayLiteral("\r\n");

QByteArray metaLine()
{
    return QByteArrayLiteral("<meta HTTP-Equiv=\"Content-Type\" CONTENT=\"text/html; charset=windows-1250\">");
}

const QByteArray &noteLinkText()
{
    // Encoded once, on first use, because every note link shows the same text.
    static const QByteArray text = Cp1250::encode(u"Poznámka");
    return text;
}

// The back link's target is a file name inside an attribute value.
QByteArray attributeText(const QString &text)
{
    // htmlText escapes only &, < and >, so quotes also become &quot; here; otherwise a file name
    // containing a quote would end the href value early.
    return HtmlExporter::htmlText(text).replace('"', QByteArrayLiteral("&quot;"));
}

} // namespace

// A null factory falls back to the default atomic file factory. The missing text and the meta line
// are encoded once here and reused for every cell and page.
HtmlExporter::HtmlExporter(const BaseState &base, const ExportOptions &options, const AtomicFileFactory &factory)
    : m_base(base), m_options(options), m_factory(factory ? factory : defaultAtomicFileFactory()),
      m_missing(htmlText(options.missingText)), m_metaLine(metaLine()),
      m_noteFolder(noteFolder(options.resultFile))
{
}

QString HtmlExporter::noteFolder(const QString &resultFile)
{
    // Note pages go into a folder named memo in the result file's directory, so /data/list.htm
    // gives /data/memo.
    return QFileInfo(resultFile).absolutePath() + QStringLiteral("/memo");
}

void HtmlExporter::appendHtmlBytes(QByteArray &out, QByteArrayView cp1250)
{
    // Only the three markup characters are replaced, and every other byte, non-ASCII code page
    // bytes and quotes included, is copied unchanged, so the output stays in the input's code
    // page.
    for (char c : cp1250) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
}

QByteArray HtmlExporter::htmlText(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char byte = Cp1250::fromUnicode(c);
        // A '?' result for any character other than '?' itself means the code page has no byte for
        // it, and the character falls through to a numeric reference.
        if (byte != '?' || c == u'?') {
            const char single[1] = {byte};
            appendHtmlBytes(out, QByteArrayView(single, 1));
            continue;
        }
        // A surrogate pair becomes one reference to the full code point, so U+1F600 gives
        // &#128512;, and a lone surrogate becomes &#65533;.
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(c, text[++i]);
        else if (c.isSurrogate())
            code = 0xFFFD;
        out += "&#" + QByteArray::number(quint32(code)) + ';';
    }
    return out;
}

void HtmlExporter::line(QByteArrayView bytes)
{
    m_buffer.append(bytes);
    m_buffer.append(LineEnd);
    // A failed write is recorded in m_page rather than returned here, and ExportDoHtml checks for
    // it after every row.
    if (m_buffer.size() >= FlushSize)
        flush();
}

bool HtmlExporter::flush()
{
    // Once the page has failed, nothing more is written. With an empty buffer the result is simply
    // whether the page is still sound.
    if (m_buffer.isEmpty() || m_page->failure().failed())
        return !m_page->failure().failed();
    const bool written = m_page->write(m_buffer.constData(), m_buffer.size());
    m_buffer.clear();
    return written;
}

ExportResult HtmlExporter::failure(const QString &path, const QString &reason)
{
    // The page is cancelled so that it is not committed after a failure.
    if (m_page)
        m_page->cancel();
    ExportResult result;
    result.message = ExportTexts::CannotCreate;
    result.title = ExportTexts::FailureTitle;
    // The detail is the path alone when there is no reason, otherwise the path and the reason
    // joined by ": ".
    result.detail = reason.isEmpty() ? path : path + QStringLiteral(": ") + reason;
    return result;
}

ExportResult HtmlExporter::ExportDoHtml(const QVector<int> &records, const ProgressFn &progress)
{
    m_page = m_factory(m_options.resultFile);
    if (!m_page->open())
        return failure(m_options.resultFile, m_page->failure().description);
    // The memo folder is created only when note pages are wanted, and mkpath also succeeds when
    // the folder already exists.
    if (m_options.notePages && !QDir().mkpath(m_noteFolder))
        return failure(m_noteFolder, QStringLiteral("Složku nelze vytvořit."));

    const QByteArray title = htmlText(m_options.title);
    line("<html>");
    line("<HEAD>");
    line(m_metaLine);
    line("  <TITLE>");
    line(title);
    line("  </TITLE>");
    line("</HEAD>");
    line("<BODY>");
    line("<p>");
    line("<h1>" + title + "</h1>");
    line("</p>");
    // The border attribute takes the number at the start of the user's border text, formatted by
    // NumberText and escaped.
    line("<TABLE BORDER=" + htmlText(NumberText(LeadingNumber(m_options.borderText))) + '>');
    line("   <TR>");
    for (int item : std::as_const(m_options.items)) {
        // An invalid item id gets an empty heading.
        const QString name = Item::isValid(item) ? ItemNames().at(item) : QString();
        line("  <TH>" + htmlText(name) + "</TH>");
    }
    line("   </TR>");

    // Counts the note pages written across all rows, so the notes are named memo0.htm, memo1.htm
    // and so on in row order.
    int notePage = 0;
    const qsizetype n = records.size();
    for (qsizetype k = 0; k < n; ++k) {
        writeRow(exportedBook(m_base, records[k]), notePage);
        // A failed note page ends the export at once, and the main page is cancelled.
        if (!m_noteFailure.isEmpty())
            return failure(m_noteFailure, QStringLiteral("Stránku poznámky nelze zapsat."));
        // A failed write to the main page ends the loop, and the closing flush then reports the
        // failure.
        if (m_page->failure().failed())
            break;
        // Reports the percentage of rows done, so row 3 of 12 gives 25.
        if (progress)
            progress(double(k + 1) * 100.0 / double(n));
    }
    line("</BODY>");
    line("</HTML>");
    // The commit comes only after the last buffer is written, so the result file is replaced only
    // by a complete page.
    if (!flush() || !m_page->commit())
        return failure(m_options.resultFile, m_page->failure().description);

    ExportResult result;
    result.ok = true;
    result.message = ExportTexts::HtmlSaved;
    result.title = ExportTexts::SuccessTitle;
    return result;
}

void HtmlExporter::writeRow(const BookRecord *book, int &notePage)
{
    line("   <TR>");
    QByteArray cell;
    for (int item : std::as_const(m_options.items)) {
        // An item without text gets no cell at all.
        if (!itemHasText(item))
            continue;
        cell = "  <TD>";
        if (item == Item::Note && book) {
            const QByteArray note = CleanFixedBytes(book->note);
            if (note.isEmpty()) {
                cell += m_missing;
            } else if (!m_options.notePages) {
                appendHtmlBytes(cell, note);
            } else {
                const QString page = QStringLiteral("memo") + NumberText(notePage) + QStringLiteral(".htm");
                const QByteArray heading = CleanFixedBytes(book->author) + ", " + CleanFixedBytes(book->title);
                // A failed note page is recorded in m_noteFailure, the row is still finished, and
                // ExportDoHtml aborts after it.
                if (!makeMemoBytes(page, note, heading))
                    m_noteFailure = m_noteFolder + u'/' + page;
                cell += "<a href=\"memo\\" + page.toLatin1() + "\" ";
                if (m_options.newWindow)
                    cell += "target=\"_blank\"";
                cell += '>' + noteLinkText() + "</a>  ";
                ++notePage;
            }
        } else if (!book) {
            cell += m_missing;
        } else if (item == Item::Rating || item == Item::Pages || item == Item::Part) {
            // Rating, pages and part come from itemText as Unicode. They are written without
            // escaping and never receive the missing text.
            cell += itemText(*book, item).toLatin1();
        } else {
            // Other items are taken as the record's own code page bytes, so they need no
            // re-encoding, and an empty value gets the missing text.
            const QByteArray value = CleanFixedBytes(textItemBytes(*book, item));
            if (value.isEmpty())
                cell += m_missing;
            else
                appendHtmlBytes(cell, value);
        }
        cell += "</TD>";
        line(cell);
    }
    line("   </TR>");
}

bool HtmlExporter::MakeMemo(const QString &strSoubor, const QString &strMemo, const QString &strTitulek)
{
    // Encodes Unicode text to code page bytes so that it shares the byte path used for records.
    return makeMemoBytes(strSoubor, Cp1250::encode(strMemo), Cp1250::encode(strTitulek));
}

// Memo and title are code page bytes, as the records hold them.
bool HtmlExporter::makeMemoBytes(const QString &fileName, QByteArrayView memo, QByteArrayView title)
{
    QByteArray escapedTitle;
    appendHtmlBytes(escapedTitle, title);
    QByteArray page;
    // The whole page is built in memory and then written in a single atomic write.
    const auto add = [&page](QByteArrayView text) {
        page.append(text);
        page.append(LineEnd);
    };
    add("<html>");
    add("<HEAD>");
    add(m_metaLine);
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
        // The back link climbs one folder to the result page by its file name, using a backslash
        // separator like the note links.
        add("<a href=\"..\\" + attributeText(QFileInfo(m_options.resultFile).fileName()) + "\">"
            + Cp1250::encode(u"Zpět") + "</a>");
        add("</p>");
    }
    add("</BODY>");
    add("</HTML>");
    // Each note page has its own atomic write through the same factory as the main page.
    return !writeFileAtomically(m_noteFolder + u'/' + fileName, page, m_factory).failed();
}
