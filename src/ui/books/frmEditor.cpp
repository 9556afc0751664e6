/*
 * The note editor window: a plain text box whose typed additions are cut back so the note, counted
 * as the record counts it, stays within NoteFile::MaxCharacters, with a bar showing the share
 * used. Each typed change is first noted by onContentsChange; the textChanged that follows runs
 * enforceLimit, which trims the excess from the end of that insertion, and then updateBar. Text
 * the program puts in goes through setText under m_programText, so a loaded file is never cut. Ok
 * emits accepted and hides the window unless a receiver called keepOpen during the signal.
 */
#include "ui/books/frmEditor.h"

#include "core/books/NoteFile.h"
#include "core/storage/NoteText.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/ScreenMetrics.h"
#include "ui/shell/Shell.h"

#include <QIcon>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>

namespace {

int px(int twips)
{
    return ScreenMetrics::toPixels(twips);
}

// The length of a box text as the record keeps it: CR LF between lines.
int recordLength(const QString &boxText)
{
    // Each line feed in the box becomes CR LF in the record, so it counts twice: "ab\ncd" has 5
    // characters and a record length of 6.
    return int(boxText.size() + boxText.count(u'\n'));
}

} // namespace

frmEditor::frmEditor(Shell &shell, QWidget *parent) : QWidget(parent, Qt::Window), m_shell(shell)
{
    setObjectName(QStringLiteral("frmEditor"));
    setWindowTitle(QStringLiteral("Editor popisu knihy"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/book.svg")));

    m_tools = new QToolBar(this);
    m_tools->setObjectName(QStringLiteral("Toolbar1"));
    m_tools->setIconSize({16, 16});
    m_tools->addAction(QIcon(QStringLiteral(":/icons/new.svg")), QStringLiteral("Nový text"), this,
                       &frmEditor::newText);
    m_tools->addAction(QIcon(QStringLiteral(":/icons/open.svg")), QStringLiteral("Otevřít textový soubor"), this,
                       &frmEditor::openFile);
    m_tools->addAction(QIcon(QStringLiteral(":/icons/save.svg")), QStringLiteral("Uložit do souboru"), this,
                       &frmEditor::saveFile);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("txtText"));
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("pbBar"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    // Says what it measures: the share of the note's room the text takes.
    m_bar->setFormat(QStringLiteral("Využito %p % místa"));
    m_bar->setTextVisible(true);
    m_bar->setToolTip(QStringLiteral("Zde vidíte, kolik místa pro text Vám zbývá"));
    m_storno = new QPushButton(QStringLiteral("&Storno"), this);
    m_storno->setObjectName(QStringLiteral("cmdStorno"));
    m_ok = new QPushButton(QStringLiteral("&Ok"), this);
    m_ok->setObjectName(QStringLiteral("cmdOk"));

    // The document reports where and how much was inserted before the edit's textChanged, so
    // enforceLimit always finds the position and count of the insertion it has to trim.
    connect(m_text->document(), &QTextDocument::contentsChange, this, &frmEditor::onContentsChange);
    connect(m_text, &QPlainTextEdit::textChanged, this, &frmEditor::enforceLimit);
    connect(m_text, &QPlainTextEdit::textChanged, this, &frmEditor::updateBar);
    connect(m_ok, &QPushButton::clicked, this, &frmEditor::cmdOk);
    connect(m_storno, &QPushButton::clicked, this, &frmEditor::cmdStorno);
    // Esc closes from anywhere in the window, the text box included.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &frmEditor::cmdStorno);

    setMinimumSize(px(MinSideTwips), px(MinSideTwips));
    // The initial size is 6000 by 5400 twips; the minimum is MinSideTwips on each side.
    resize(px(6000), px(5400));
}

frmEditor::~frmEditor() = default;

void frmEditor::open(const QString &text)
{
    setText(text);
    // The window is centred only on its first opening; later openings leave it where the user
    // moved it.
    if (!m_placed) {
        const QSize screen = ScreenMetrics::screenSize();
        move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
}

QString frmEditor::text() const
{
    return m_text->toPlainText();
}

int frmEditor::noteLength() const
{
    return recordLength(text());
}

void frmEditor::setText(const QString &text)
{
    // While the flag is raised, onContentsChange and enforceLimit ignore the change, so a text
    // longer than the limit is kept whole.
    m_programText = true;
    m_text->setPlainText(text);
    m_programText = false;
    updateBar();
}

void frmEditor::onContentsChange(int position, int, int added)
{
    // Noted here and cut once the change is complete (enforceLimit).
    if (m_programText || added <= 0)
        return;
    // Deletions record nothing; only the latest insertion is kept, and enforceLimit clears it
    // again.
    m_pendingPosition = position;
    m_pendingAdded = added;
}

void frmEditor::enforceLimit()
{
    // At most 1024 characters can be typed; a loaded file may hold more, but
    // nothing typed is added to it.
    const int position = m_pendingPosition;
    const int added = m_pendingAdded;
    m_pendingAdded = 0;
    if (m_programText || added <= 0)
        return;
    int excess = noteLength() - NoteFile::MaxCharacters;
    if (excess <= 0)
        return;
    const QString all = text();
    // The end is clamped to the text's length in case the insertion reached past the end of the
    // text.
    const int end = std::min(position + added, int(all.size()));
    const QString typed = all.mid(position, end - position);
    int cut = 0;
    // Characters are taken from the end of the inserted text, a line feed counting two. For
    // example, with an excess of 3 and "ab\ncd" typed: 'd' leaves 2, 'c' leaves 1, '\n' leaves -1,
    // so the cut is 3 and "ab" stays.
    while (excess > 0 && cut < typed.size()) {
        excess -= typed.at(typed.size() - 1 - cut) == u'\n' ? 2 : 1;
        ++cut;
    }
    QTextCursor cursor(m_text->document());
    cursor.setPosition(end - cut);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // The removal runs under the flag, so it is not taken as typing.
    m_programText = true;
    cursor.removeSelectedText();
    m_programText = false;
}

void frmEditor::updateBar()
{
    m_bar->setValue(NoteFile::usedPercent(noteLength()));
}

void frmEditor::newText()
{
    // Clearing inserts nothing, so no trimming follows; the bar drops to zero through textChanged.
    m_text->clear();
}

void frmEditor::openFile()
{
    DialogService &dialogs = m_shell.dialogs();
    const QString path = dialogs.openFileName(QStringLiteral("Otevřít soubor"), QString());
    // An empty path means the dialog was cancelled; the text stays as it was.
    if (path.isEmpty())
        return;
    const NoteFile::LoadResult loaded = NoteFile::load(path);
    switch (loaded.status) {
    // A file that is too large or cannot be read leaves the box unchanged.
    case NoteFile::LoadStatus::TooLarge:
        dialogs.message(QStringLiteral("Tento soubor je větší než 1 Kb, což je maximálí délka popisky..."),
                        QStringLiteral("Chyba"), DialogService::Icon::None, DialogService::Buttons::Ok);
        return;
    case NoteFile::LoadStatus::Unreadable:
        dialogs.message(QStringLiteral("Soubor nelze otevřít..."), QStringLiteral("Chyba"),
                        DialogService::Icon::Error);
        return;
    case NoteFile::LoadStatus::Loaded:
        // The loaded text is brought into the box's form and set through setText, so the typing
        // limit does not apply to it.
        setText(NoteText::noteForBox(loaded.text));
        return;
    }
}

void frmEditor::saveFile()
{
    DialogService &dialogs = m_shell.dialogs();
    const QString path = dialogs.saveFileName(QStringLiteral("Uložit jako..."), QString());
    if (path.isEmpty())
        return;
    // The text is turned back into the record's form before saving. If saving fails, a message is
    // shown and the box keeps the text.
    if (!NoteFile::save(path, NoteText::noteForRecord(text())))
        dialogs.message(QStringLiteral("Soubor nelze uložit..."), QStringLiteral("Chyba"), DialogService::Icon::Error);
}

void frmEditor::cmdOk()
{
    // The flag is reset before the emit, so a receiver's keepOpen during the signal keeps the
    // window open with its text.
    m_keepOpen = false;
    Q_EMIT accepted(text());
    if (!m_keepOpen)
        hide();
}

void frmEditor::cmdStorno()
{
    // The text is not cleared here; the next open replaces it.
    hide();
}

void frmEditor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (isMinimized())
        return;
    const int w = width();
    const int h = height();
    const int toolsHeight = m_tools->sizeHint().height();
    m_tools->setGeometry(0, 0, w, toolsHeight);
    // The text box is inset 90 twips on each side. It ends 1455 twips above the window's bottom
    // and never has a negative height.
    m_text->setGeometry(px(90), toolsHeight, w - px(180), std::max(h - px(1455), 0));
    const int row = h - px(990);
    m_ok->setGeometry(w - px(1515), row, px(1215), px(375));
    // The buttons are each 1215 twips wide in one row 990 twips above the bottom. Ok starts at
    // w-1515 and Storno at w-2835, which leaves a 105-twip gap. The bar runs from 90 to w-2970,
    // 135 twips short of Storno.
    m_storno->setGeometry(w - px(2835), row, px(1215), px(375));
    m_bar->setGeometry(px(90), row, std::max(w - px(3060), 0), px(375));
}
