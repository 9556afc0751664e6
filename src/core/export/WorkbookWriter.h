#pragma once

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

class BiffBuffer;
class QIODevice;

// Collects the text cells of one worksheet and writes them as an
// Excel 97–2003 workbook (.xls) that spreadsheet programs open directly.
class WorkbookWriter
{
public:
    // A worksheet of this format holds rows 0..MaxRows-1 and columns
    // 0..MaxColumns-1; a longer table has to be refused before it is written.
    static constexpr int MaxRows = 65536;
    static constexpr int MaxColumns = 256;
    // The longest text a cell can hold; a longer one is cut to this length.
    static constexpr int MaxTextLength = 32767;

    // Each distinct text of a sheet, kept once in a few large blocks of
    // characters instead of a string apiece, and found again through an
    // open-addressing table of hashes. A sheet of a million cells then makes
    // no string per cell; two different texts stay two entries even when
    // their hashes are equal.
    class DistinctTexts
    {
    public:
        using HashFunction = quint32 (*)(QStringView);
        explicit DistinctTexts(HashFunction hash = &defaultHash);

        // The index of the text, which is added at the end when it is new.
        quint32 add(QStringView text);
        QStringView at(quint32 index) const;
        quint32 size() const { return static_cast<quint32>(m_entries.size()); }

        static quint32 defaultHash(QStringView text);

    private:
        struct Entry
        {
            const char16_t *characters;
            quint32 length;
        };
        // A slot leads straight to the characters, which follow their
        // entry's index in the block, so a found text costs no look into
        // the entries.
        struct Slot
        {
            quint32 hash;
            quint32 length;
            const char16_t *characters; // null marks a free slot
        };
        void grow();
        static quint32 indexBefore(const char16_t *characters);
        const char16_t *keep(QStringView text, quint32 index);

        HashFunction m_hash;
        std::vector<Entry> m_entries;
        std::vector<Slot> m_slots;
        std::vector<std::unique_ptr<char16_t[]>> m_blocks;
        qsizetype m_blockUsed = 0;
        qsizetype m_blockSize = 0;
    };

    WorkbookWriter();

    // The name the only worksheet carries.
    static QString sheetName();

    // Room for this many cells, so a large table is collected without regrowth.
    void reserve(qsizetype cellCount);

    // Puts a text into the cell at a zero-based row and column (A1 is 0, 0;
    // B2 is 1, 1). A later text for the same cell replaces the earlier one; an
    // empty text leaves the cell empty. Cells may come in any order, but row
    // by row, left to right, is the cheapest. A place outside the sheet is
    // refused (false) and makes write() fail, so no table is silently cut.
    bool setCell(int row, int column, QStringView text);

    // Writes the workbook. False, with errorString() set, when a cell was
    // refused or the device did not take every byte.
    bool write(QIODevice *device);
    // Writes to a temporary file next to fileName and renames it over the
    // old file only when everything was written, so a failure leaves the
    // old file whole.
    bool write(const QString &fileName);

    QString errorString() const;

private:
    struct Cell
    {
        quint32 place; // row * MaxColumns + column
        quint32 text;  // index into m_texts, or NoText for an emptied cell
    };
    static constexpr quint32 NoText = 0xFFFFFFFF;

    // What the stream needs from the cells before it is written: the
    // shared strings in the order of first use and each one's form.
    struct StreamPlan
    {
        std::vector<quint32> newIndex; // m_texts index → shared-string index
        std::vector<quint32> order;    // shared-string index → m_texts index
        std::vector<bool> oneByte;     // per shared string
    };
    // Positions records point to ahead of themselves, learnt while counting.
    struct StreamLayout
    {
        quint32 sheetPosition = 0;
        quint32 columnWidthPosition = 0;
        std::vector<quint32> blockPositions;
    };

    bool checkAllCellsFit();
    void settleCells();
    StreamPlan planStream() const;
    void writeStream(BiffBuffer &out, const StreamPlan &plan, StreamLayout &layout) const;

    std::vector<Cell> m_cells;
    // Each distinct text is kept once; cells refer to it by index.
    DistinctTexts m_texts;
    bool m_inOrder = true;
    bool m_refused = false;
    QString m_error;
};
