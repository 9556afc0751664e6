#pragma once

#include "core/export/ExportOptions.h"
#include "core/items/PartTextCache.h"
#include "core/storage/AtomicFile.h"
#include "core/storage/BaseState.h"
#include "core/storage/RecordFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

// Writes the filter table as one HTML page in the code page of the base
// files, lines ended by CR LF, with the notes optionally on pages of their
// own in the folder "memo" beside it. Every file is replaced atomically.
class HtmlExporter {
public:
    HtmlExporter(const BaseState &base, const ExportOptions &options, const AtomicFileFactory &factory = {});

    // Writes the page for the given rows (record indexes in display order).
    // Nothing is replaced when the page cannot be created; any later failure
    // stops the export, keeps the old page and is reported.
    ExportResult ExportDoHtml(const QVector<int> &records, const ProgressFn &progress = {});

    // Writes one note page into the note folder; false when it cannot.
    bool MakeMemo(const QString &strSoubor, const QString &strMemo, const QString &strTitulek);

    // The folder the note pages go to for a result file.
    static QString noteFolder(const QString &resultFile);

    // The note pages ExportDoHtml would write for these rows, in the order it
    // writes them (full paths); empty without note pages. The wizard asks
    // before replacing any of them.
    QStringList notePageFiles(const QVector<int> &records) const;

    // Text as the page holds it: "&", "<" and ">" escaped, the rest in the
    // code page, a character the code page lacks as a numeric reference.
    static QByteArray htmlText(QStringView text);
    static void appendHtmlBytes(QByteArray &out, QByteArrayView cp1250);

    // The page goes out in blocks of this many bytes (1 MiB unless set); a
    // row longer than a block gets a block of its own size.
    void setBlockSize(qsizetype bytes) { m_blockSize = bytes; }

private:
    bool makeMemoBytes(const QString &fileName, QByteArrayView memo, QByteArrayView title);
    void line(QByteArrayView bytes);
    void room(qsizetype bytes);
    void put(QByteArrayView bytes);
    void putEscaped(QByteArrayView bytes);
    // A text kept exactly, escaped; characters the page's code page lacks
    // as numeric references.
    void putExactText(const QString &text);
    void putNumber(const BookRecord &book, int item);
    const QByteArray &partText(const BookRecord &book);
    bool flush();
    qsizetype rowRoom(const BookRecord *book, int notePage);
    void writeRow(const BookRecord *book, int &notePage);
    ExportResult failure(const QString &path, const QString &reason);

    const BaseState &m_base;
    ExportOptions m_options;
    AtomicFileFactory m_factory;
    QByteArray m_missing;   // MissingText as the page holds it
    QString m_noteFolder;
    std::unique_ptr<AtomicFile> m_page;
    // The page is built in a block of its own and written out whenever a
    // row could overflow it; m_used bytes of it hold text. The block is
    // allocated at exactly its size, so a row written past its end is a
    // heap overflow the sanitizer build reports.
    std::unique_ptr<char[]> m_block;
    qsizetype m_blockSize = 1024 * 1024;
    qsizetype m_capacity = 0;
    qsizetype m_used = 0;
    QByteArray m_scratch;   // a field's visible bytes when it holds NULs
    PartTextCache<QByteArray> m_partTexts;
    // Note pages that could not be written; the page links them all the same.
    QStringList m_failedNotes;
    bool m_noteFolderMade = true;
};
