#include "ui/books/frmKniha.h"

#include "core/books/BookWindowLayout.h"
#include "core/items/ItemConversion.h"
#include "core/items/ItemNames.h"
#include "core/loans/LoanBook.h"
#include "core/loans/LoanClock.h"
#include "core/loans/LoanMessages.h"
#include "core/pictures/PictureLoader.h"
#include "core/storage/AppState.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/BookTexts.h"
#include "core/storage/Cp1250.h"
#include "core/storage/CzechCollator.h"
#include "core/storage/DeletionMark.h"
#include "core/storage/NoteText.h"
#include "core/storage/PictureFolder.h"
#include "core/storage/RecordChange.h"
#include "ui/books/BookLookupPanel.h"
#include "ui/books/OlderProgramMark.h"
#include "ui/books/frmEditor.h"
#include "ui/books/frmObrazek.h"
#include "ui/shell/BookListOperations.h"
#include "ui/shell/DialogFit.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/EditHistory.h"
#include "ui/shell/FrameOperations.h"
#include "ui/shell/NoteEdit.h"
#include "ui/shell/ScreenMetrics.h"
#include "ui/shell/Shell.h"
#include "ui/shell/ToolWindows.h"
#include "ui/shell/WriterWindowOperations.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStringListModel>
#include <QTreeView>

#include <algorithm>

namespace {

// The warning colour of a loan past its due date.
const QColor OverdueText(176, 0, 0);

ToolWindow::Frame frame()
{
    ToolWindow::Frame f;
    f.title = QStringLiteral("Informace o knize");
    f.initialTwips = {BookWindowLayout::InitialWidth, BookWindowLayout::InitialHeight};
    f.sizable = true;
    f.iconResource = QStringLiteral(":/icons/book.svg");
    return f;
}

int px(int twips)
{
    return ScreenMetrics::toPixels(twips);
}

// Panel captions by item; they differ from the item names in places.
const std::array<const char16_t *, Item::Count> &captions()
{
    static const std::array<const char16_t *, Item::Count> list = {
        u"Jméno knihy:",   u"Jméno autora:",    u"Vydavatelství:",   u"Žánr:",           u"Jazyk:",
        u"Rok:",           u"Hodnocení:",       u"ISBN:",            u"Číslo dílu:",     u"Edice:",
        u"Překladatel:",   u"Číslo vydání:",    u"Poznámka:",        u"Obal:",           u"Počet stran:",
        u"Původní název:", u"Jméno editora:",   u"Název řady:",      u"Autor obálky:",   u"Autor ilustrací:",
        u"Původní vydavatel:", u"Místo vydání", u"Signatura:",       u"Přírůst. číslo:", u"Druh vazby:",
        u"Počet výtisků:",
    };
    return list;
}

// Names of the plain text boxes by item.
const char16_t *lineName(int item)
{
    switch (item) {
    case Item::Year: return u"txtRok";
    case Item::Isbn: return u"txtIsbn";
    case Item::EditionNumber: return u"txtCisloVydani";
    case Item::Pages: return u"txtPocetStran";
    case Item::OriginalTitle: return u"txtPuvodniNazev";
    case Item::Editor: return u"txtEditor";
    case Item::ShelfMark: return u"txtSignatura";
    case Item::AccessionNumber: return u"txtEdicniCislo";
    case Item::Copies: return u"txtPocetVytisku";
    default: return nullptr;
    }
}

constexpr int CoverWidth = 1815;
constexpr int CoverHeight = 1455;
constexpr int ButtonWidth = 480;

} // namespace

frmKniha::frmKniha(Shell &shell, QWidget *parent) : ToolWindow(frame(), parent), m_shell(shell)
{
    setObjectName(QStringLiteral("frmKniha"));
    m_container = new QWidget(content());
    m_container->setObjectName(QStringLiteral("picCelek"));
    m_scroll = new QScrollBar(Qt::Horizontal, content());
    m_scroll->setObjectName(QStringLiteral("Tahlo"));
    m_scroll->setSingleStep(100);
    m_scroll->hide();
    connect(m_scroll, &QScrollBar::valueChanged, this,
            [this](int value) { m_container->move(-px(value), m_container->y()); });
    buildPanels();
    buildLoanStrip();
    resetControls();
    // A window made after the lists were read shows them; only a rebuild of
    // the window empties them.
    ShowDropLists();
    layoutContent();
}

frmKniha::~frmKniha()
{
    // The boxes lose their focus while they go: that ends no edit.
    m_titleBox->disconnect(this);
    m_authorBox->lineEdit()->disconnect(this);
    m_authorBox->removeEventFilter(this);
}

// --- building ------------------------------------------------------------------

QFrame *frmKniha::makePanel(int item, const QString &caption)
{
    auto *panel = new QFrame(m_container);
    panel->setObjectName(QStringLiteral("picPole%1").arg(item));
    panel->setGeometry(0, 0, px(BookWindowLayout::PanelWidth), px(BookWindowLayout::panelHeight(item)));
    auto *icon = new QLabel(panel);
    icon->setPixmap(QIcon(QStringLiteral(":/icons/book.svg")).pixmap(16, 16));
    icon->setGeometry(px(45), px(60), 16, 16);
    auto *label = new QLabel(caption, panel);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(px(300), px(30), px(BookWindowLayout::InputLeft - 360), px(315));
    DialogFit::fitText(*label);
    panel->hide();
    m_panels[std::size_t(item)] = panel;
    return panel;
}

QLineEdit *frmKniha::makeLine(int item, const QString &name)
{
    QFrame *panel = m_panels[std::size_t(item)];
    auto *box = new QLineEdit(panel);
    box->setObjectName(name);
    box->setGeometry(px(BookWindowLayout::InputLeft), px(30), px(BookWindowLayout::PanelWidth - 1860), px(315));
    // A code takes no more than its field keeps; a text is kept whole and
    // marked where the older program will see less of it.
    if (const int length = ItemConversion::boxLength(item); length > 0)
        box->setMaxLength(length);
    if (BookTexts::keepsExactText(item))
        new OlderProgramMark(box, item);
    connect(box, &QLineEdit::textChanged, this, [this, item](const QString &text) { store(item, text); });
    m_controls[std::size_t(item)] = box;
    return box;
}

QComboBox *frmKniha::makeCombo(int item, const QString &name, bool editable)
{
    QFrame *panel = m_panels[std::size_t(item)];
    auto *box = new QComboBox(panel);
    box->setObjectName(name);
    box->setEditable(editable);
    box->setGeometry(px(BookWindowLayout::InputLeft), px(30), px(BookWindowLayout::PanelWidth - 1860), px(315));
    if (editable) {
        box->setInsertPolicy(QComboBox::NoInsert);
        // What is typed is what is stored: no completion may change it.
        box->setCompleter(nullptr);
        if (const int length = ItemConversion::boxLength(item); length > 0)
            box->lineEdit()->setMaxLength(length);
        if (BookTexts::keepsExactText(item))
            new OlderProgramMark(box->lineEdit(), item);
        connect(box, &QComboBox::editTextChanged, this, [this, item](const QString &text) { store(item, text); });
    }
    m_controls[std::size_t(item)] = box;
    return box;
}

void frmKniha::buildPanels()
{
    for (int item = 0; item < Item::Count; ++item)
        makePanel(item, QString::fromUtf16(captions()[std::size_t(item)]));

    const int fullWidth = BookWindowLayout::PanelWidth - 1860;
    // The buttons beside the title and the author as wide as their texts
    // need (at least the older program's width); the boxes give way.
    auto *test = new QPushButton(QStringLiteral("&test"), m_panels[Item::Title]);
    auto *show = new QPushButton(QStringLiteral("&ukaž"), m_panels[Item::Author]);
    const auto textRoom = [](const QPushButton *b) { return b->fontMetrics().horizontalAdvance(b->text()) + 16; };
    const int buttonWidth = std::max({px(ButtonWidth), textRoom(test), textRoom(show)});
    const int boxRight = px(BookWindowLayout::InputLeft + fullWidth);
    const int buttonLeft = boxRight - buttonWidth;
    const int narrowWidth = buttonLeft - px(45) - px(BookWindowLayout::InputLeft);

    m_titleBox = makeLine(Item::Title, QStringLiteral("txtJmenoKnihy"));
    m_titleBox->resize(narrowWidth, m_titleBox->height());
    test->setObjectName(QStringLiteral("Command3"));
    test->setGeometry(buttonLeft, px(30), buttonWidth, px(315));
    connect(test, &QPushButton::clicked, this, &frmKniha::TestTitle);

    m_authorBox = makeCombo(Item::Author, QStringLiteral("cmbSeznamAutoru"), true);
    m_authorBox->resize(narrowWidth, m_authorBox->height());
    auto *authorModel = new QStringListModel(this);
    m_authorBox->setModel(authorModel);
    show->setObjectName(QStringLiteral("cdmUkazAutora"));
    show->setGeometry(buttonLeft, px(30), buttonWidth, px(315));
    connect(show, &QPushButton::clicked, this, &frmKniha::UkazAutora);

    m_genreBox = makeCombo(Item::Genre, QStringLiteral("cmbZanr"), true);
    m_languageBox = makeCombo(Item::Language, QStringLiteral("cmbJazyk"), true);
    m_ratingBox = makeCombo(Item::Rating, QStringLiteral("cmbHodnoceni"), false);
    m_ratingBox->addItems(ItemConversion::ratingEntries());
    connect(m_ratingBox, &QComboBox::currentIndexChanged, this, &frmKniha::storeRating);

    for (int i = 0; i < RememberedLists::Count; ++i) {
        const RememberedLists::Box &box = RememberedLists::boxes()[std::size_t(i)];
        QComboBox *combo = makeCombo(box.item, QString::fromUtf16(box.name), true);
        m_remembered[std::size_t(i)] = combo;
    }
    for (QComboBox *combo : m_remembered)
        combo->installEventFilter(this);
    m_genreBox->installEventFilter(this);
    m_authorBox->installEventFilter(this);
    // Enter or leaving the box ends a title edit: the row finds its place.
    connect(m_titleBox, &QLineEdit::editingFinished, this, &frmKniha::finishTitle);
    connect(m_authorBox->lineEdit(), &QLineEdit::returnPressed, this, &frmKniha::finishAuthor);

    for (int item = 0; item < Item::Count; ++item) {
        if (const char16_t *name = lineName(item))
            makeLine(item, QString::fromUtf16(name));
    }
    // The ISBN box shares its row with the lookup button. The column is too
    // narrow for both a whole hyphenated ISBN and the button's words, so the
    // button shows its picture and names itself in its tip and to readers.
    auto *isbnBox = qobject_cast<QLineEdit *>(m_controls[Item::Isbn]);
    const int lookupWidth = 420;
    isbnBox->resize(px(fullWidth - lookupWidth - 45), isbnBox->height());
    auto *lookup = new QPushButton(QIcon(QStringLiteral(":/icons/search.svg")), QString(), m_panels[Item::Isbn]);
    lookup->setObjectName(QStringLiteral("cmdVyhledatIsbn"));
    lookup->setAccessibleName(QStringLiteral("Vyhledat podle ISBN"));
    lookup->setGeometry(px(BookWindowLayout::InputLeft + fullWidth - lookupWidth), px(30), px(lookupWidth), px(315));
    BookLookupPanel::BookWindow access;
    access.window = this;
    access.shownRecord = [this] { return shownRecord(); };
    m_isbnLookup = new BookLookupPanel(m_shell, std::move(access), isbnBox, lookup);

    // The copies are no fixed field: any length the book file can keep.
    qobject_cast<QLineEdit *>(m_controls[Item::Copies])->setMaxLength(65535);

    QFrame *part = m_panels[Item::Part];
    m_partBox = new QLineEdit(part);
    m_partBox->setObjectName(QStringLiteral("txtCisloDilu"));
    m_partBox->setGeometry(px(BookWindowLayout::InputLeft), px(30), px(600), px(315));
    auto *of = new QLabel(QStringLiteral("z"), part);
    of->setAlignment(Qt::AlignCenter);
    of->setGeometry(px(BookWindowLayout::InputLeft + 600), px(30), px(300), px(315));
    m_partCountBox = new QLineEdit(part);
    m_partCountBox->setObjectName(QStringLiteral("txtCisloDiluCelkem"));
    m_partCountBox->setGeometry(px(BookWindowLayout::InputLeft + 900), px(30), px(600), px(315));
    // Each half of the part number keeps two characters.
    m_partBox->setMaxLength(2);
    m_partCountBox->setMaxLength(2);
    connect(m_partBox, &QLineEdit::textChanged, this, &frmKniha::storePart);
    connect(m_partCountBox, &QLineEdit::textChanged, this, &frmKniha::storePart);
    m_controls[Item::Part] = m_partBox;

    QFrame *note = m_panels[Item::Note];
    m_noteBox = new NoteEdit(ItemConversion::fieldWidth(Item::Note), note);
    m_noteBox->setObjectName(QStringLiteral("txtPoznamka"));
    m_noteBox->setGeometry(px(BookWindowLayout::InputLeft), px(30), px(fullWidth), px(1215 - 60));
    connect(m_noteBox, &QPlainTextEdit::textChanged, this,
            [this] { store(Item::Note, NoteText::noteForRecord(m_noteBox->toPlainText())); });
    auto *edit = new QPushButton(QStringLiteral("&Editace"), note);
    edit->setObjectName(QStringLiteral("Command1"));
    edit->setGeometry(px(BookWindowLayout::InputLeft - 1035), px(405), px(975), px(345));
    connect(edit, &QPushButton::clicked, this, &frmKniha::EditNote);
    m_controls[Item::Note] = m_noteBox;

    QFrame *cover = m_panels[Item::CoverImage];
    const QRect picture(px(BookWindowLayout::InputLeft), 0, px(CoverWidth), px(CoverHeight));
    m_previewBack = new QLabel(cover);
    m_previewBack->setObjectName(QStringLiteral("lblPodkladObrazku"));
    m_previewBack->setAutoFillBackground(true);
    QPalette black = m_previewBack->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_previewBack->setPalette(black);
    m_previewBack->setGeometry(picture);
    m_preview = new QLabel(cover);
    m_preview->setObjectName(QStringLiteral("imgNahled"));
    m_preview->setScaledContents(true);
    m_preview->setGeometry(picture);
    m_missing = new QLabel(QStringLiteral("Soubor nenalezen"), cover);
    m_missing->setObjectName(QStringLiteral("lblNahledNenalezen"));
    m_missing->setAlignment(Qt::AlignCenter);
    QPalette white = m_missing->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_missing->setPalette(white);
    QFont bold = m_missing->font();
    bold.setBold(true);
    m_missing->setFont(bold);
    m_missing->setGeometry(picture);
    m_missing->hide();
    // A book without a cover: the panel's own background and a word.
    m_noCover = new QLabel(QStringLiteral("bez obálky"), cover);
    m_noCover->setObjectName(QStringLiteral("lblBezObalky"));
    m_noCover->setAlignment(Qt::AlignCenter);
    m_noCover->setGeometry(picture);
    m_noCover->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_noCover->hide();
    m_previewBack->installEventFilter(this);
    m_preview->installEventFilter(this);
    m_missing->setAttribute(Qt::WA_TransparentForMouseEvents);
    const int buttonsLeft = BookWindowLayout::InputLeft + CoverWidth + 60;
    const int buttonsWidth = BookWindowLayout::PanelWidth - buttonsLeft - 60;
    m_detail = new QPushButton(QStringLiteral("Z&obrazit"), cover);
    m_detail->setObjectName(QStringLiteral("cmdDetail"));
    m_detail->setGeometry(px(buttonsLeft), px(60), px(buttonsWidth), px(345));
    m_change = new QPushButton(QStringLiteral("&Změnit"), cover);
    m_change->setObjectName(QStringLiteral("cmdZmenitObrazek"));
    m_change->setGeometry(px(buttonsLeft), px(465), px(buttonsWidth), px(345));
    m_remove = new QPushButton(QStringLiteral("&Smazat"), cover);
    m_remove->setObjectName(QStringLiteral("cmdSmazat"));
    m_remove->setGeometry(px(buttonsLeft), px(870), px(buttonsWidth), px(345));
    connect(m_detail, &QPushButton::clicked, this, &frmKniha::cmdDetail);
    connect(m_change, &QPushButton::clicked, this, &frmKniha::cmdZmenitObrazek);
    connect(m_remove, &QPushButton::clicked, this, &frmKniha::cmdSmazat);
    m_controls[Item::CoverImage] = m_change;

    // Every box: leaving it ends its typing step, and the undo keys reach the
    // program's history rather than the box's own.
    for (QWidget *control : m_controls) {
        if (control && control != m_change && !qobject_cast<QComboBox *>(control))
            control->installEventFilter(this);
    }
    m_partCountBox->installEventFilter(this);
    m_ratingBox->installEventFilter(this);
    m_languageBox->installEventFilter(this);
}

QWidget *frmKniha::itemControl(int item) const
{
    return Item::isValid(item) ? m_controls[std::size_t(item)] : nullptr;
}

void frmKniha::refillCombo(QComboBox *box, const QStringList &entries)
{
    // Refilling an editable box empties its text; the text is put back, and
    // none of it counts as an edit.
    const bool quiet = m_quiet;
    m_quiet = true;
    const QString text = box->currentText();
    if (auto *model = qobject_cast<QStringListModel *>(box->model())) {
        model->setStringList(entries);
    } else {
        box->clear();
        box->addItems(entries);
    }
    box->setCurrentIndex(-1);
    box->setEditText(text);
    m_quiet = quiet;
}

void frmKniha::resetControls()
{
    m_quiet = true;
    for (int item = 0; item < Item::Count; ++item) {
        if (auto *line = qobject_cast<QLineEdit *>(m_controls[std::size_t(item)]))
            line->clear();
    }
    m_partCountBox->clear();
    m_noteBox->clear();
    m_ratingBox->setCurrentIndex(-1);
    refillCombo(m_authorBox, {});
    refillCombo(m_genreBox, ItemConversion::builtInGenres());
    QStringList languages = ItemConversion::builtInLanguages();
    std::stable_sort(languages.begin(), languages.end(), czechLess);
    refillCombo(m_languageBox, languages);
    for (QComboBox *combo : m_remembered)
        refillCombo(combo, {});
    for (QComboBox *combo : {m_authorBox, m_genreBox, m_languageBox})
        combo->setEditText(QString());
    for (QComboBox *combo : m_remembered)
        combo->setEditText(QString());
    clearCover();
    m_shownRecord = -1;
    m_quiet = false;
}

// --- layout --------------------------------------------------------------------

void frmKniha::LayoutItemPanel(int item, int position)
{
    // The input control of the item at position p is the p-th stop of the
    // window's tab order.
    if (!Item::isValid(item) || position < 0)
        return;
    QWidget *control = m_controls[std::size_t(item)];
    m_tabChain.resize(position);
    if (position > 0 && m_tabChain[position - 1])
        setTabOrder(m_tabChain[position - 1], control);
    m_tabChain.append(control);
}

void frmKniha::ApplyVisibleItems()
{
    AppState &state = m_shell.state();
    const bool shown = isVisible();
    state.EditingEnabled = false;
    resetControls();
    // The rebuilt window's remembered lists start empty (LoadDropLists
    // fills them again).
    state.dropLists.clearAll();
    for (QFrame *panel : m_panels) {
        panel->hide();
        panel->setFrameShape(QFrame::NoFrame);
    }
    m_scroll->hide();
    m_scroll->setValue(m_scroll->minimum());
    m_containerWidth = BookWindowLayout::ContainerWidth;
    m_containerHeight = BookWindowLayout::ContainerHeight;
    m_container->setGeometry(0, px(BookWindowLayout::ContainerTop) - px(TitleHeightTwips),
                             px(m_containerWidth), px(m_containerHeight));
    m_shell.windows().placeAtDefault(ToolWindows::Book);
    resizeTwips(BookWindowLayout::InitialWidth, BookWindowLayout::InitialHeight);

    BookWindowLayout::Input input;
    for (int p = 0; p < state.base.VisibleItems.upperBound(); ++p)
        input.visibleItems.append(state.base.VisibleItems[p]);
    // The bottom of the part of the screen windows may use, so that the
    // window's bottom (the loan strip too) stays above the desktop's panels.
    const QRect usable = ScreenMetrics::availableArea(geometry().center());
    input.screenWidth = ScreenMetrics::toTwips(usable.right() + 1);
    input.screenHeight = ScreenMetrics::toTwips(usable.bottom() + 1);
    input.windowTop = topTwips();
    input.windowWidth = BookWindowLayout::InitialWidth;
    input.stripHeight = LoanStripTwips;
    // The list as wide as the user made it.
    ToolWindows &windows = m_shell.windows();
    if (windows.exists(ToolWindows::BookList))
        input.bookListWidth = windows.window(ToolWindows::BookList)->widthTwips();
    const BookWindowLayout::Result layout = BookWindowLayout::layout(input);

    m_tabChain.clear();
    for (const BookWindowLayout::Panel &place : layout.panels) {
        if (!Item::isValid(place.item))
            continue;
        QFrame *panel = m_panels[std::size_t(place.item)];
        panel->setGeometry(px(place.left), px(place.top), px(BookWindowLayout::PanelWidth), px(place.height));
        panel->setFrameShape(place.border ? QFrame::Box : QFrame::NoFrame);
        panel->show();
        LayoutItemPanel(place.item, place.tabPosition);
    }
    m_containerWidth = layout.containerWidth;
    m_containerHeight = layout.containerHeight;
    m_container->resize(px(m_containerWidth), px(m_containerHeight));
    resizeTwips(layout.windowWidth, layout.windowHeight + LoanStripTwips);
    applyFrame();

    m_itemLists = VisibleItemLists::derive(input.visibleItems);
    // The search areas, filter columns and export items follow at once.
    Q_EMIT itemListsChanged();
    setVisible(shown);
    // The rebuilt window shows the book the list highlights.
    ShowBook();
}

void frmKniha::startTypingTitle()
{
    if (m_titleBox->isHidden() || !m_panels[Item::Title]->isVisibleTo(this))
        return;
    raise();
    activateWindow();
    m_titleBox->setFocus(Qt::OtherFocusReason);
    m_titleBox->selectAll();
}

void frmKniha::applyFrame()
{
    // The items' frame leaves the loan strip below it.
    const BookWindowLayout::Frame f =
        BookWindowLayout::frame(widthTwips(), heightTwips() - LoanStripTwips, m_containerWidth, m_containerHeight);
    if (px(f.width) != width() || px(f.height + LoanStripTwips) != height()) {
        resize(px(f.width), px(f.height + LoanStripTwips)); // comes back here through the resize
        return;
    }
    if (m_loanStrip) {
        m_loanStrip->setGeometry(0, content()->height() - px(LoanStripTwips), content()->width(),
                                 px(LoanStripTwips));
        m_loanStrip->raise();
    }
    if (f.scrollBar) {
        m_scroll->setGeometry(0, px(f.scrollTop) - px(TitleHeightTwips), px(f.scrollWidth),
                              px(BookWindowLayout::ScrollBarHeight));
        m_scroll->setRange(f.scrollMinimum, f.scrollMaximum);
        m_scroll->setPageStep(f.scrollLargeStep);
        m_scroll->show();
        m_scroll->raise();
    } else {
        m_scroll->hide();
    }
}

void frmKniha::resizeEvent(QResizeEvent *event)
{
    ToolWindow::resizeEvent(event);
    if (m_container)
        applyFrame();
}

void frmKniha::layoutContent()
{
    ToolWindow::layoutContent();
}

// --- showing -------------------------------------------------------------------

void frmKniha::ShowBook()
{
    AppState &state = m_shell.state();
    state.EditingEnabled = false;
    BookListOperations &list = m_shell.bookList();
    const int record = list.selectedBook();
    if (record < 0 || !state.base.books.isValidIndex(record)) {
        // No row is highlighted, so no book is shown either.
        clearShown();
        return;
    }
    list.revealSelectedBook();
    // From here on the window shows this book, even where a step below
    // stops the showing; nothing of the book shown before stays in the
    // cover panel.
    m_shownRecord = record;
    showLoan();
    clearCover();
    const BookRecord &book = state.base.books[record];
    for (int item = 0; item < Item::Count; ++item) {
        switch (item) {
        case Item::CoverImage:
            break;
        case Item::Rating: {
            int position = -1;
            if (!ItemConversion::ratingRow(book.rating, &position))
                return; // no entry fits: the book is not shown as a whole
            m_ratingBox->setCurrentIndex(position);
            break;
        }
        case Item::Part: {
            const ItemConversion::PartTexts part = ItemConversion::shownPart(book);
            m_partBox->setText(part.volume);
            m_partCountBox->setText(part.count);
            break;
        }
        case Item::Note:
            m_noteBox->setPlainText(NoteText::noteForBox(ItemConversion::shown(book, item)));
            break;
        default: {
            const QString text = ItemConversion::shown(book, item);
            QWidget *control = m_controls[std::size_t(item)];
            if (auto *line = qobject_cast<QLineEdit *>(control))
                line->setText(text);
            else if (auto *combo = qobject_cast<QComboBox *>(control))
                combo->setEditText(text);
            break;
        }
        }
    }
    m_titleBeforeTyping = m_titleBox->text();
    // A read-only base is shown, never edited: its boxes take no input, and
    // the cover and lookup commands, which ask for EditingEnabled, stay idle.
    const bool writable = !state.base.isReadOnly();
    for (int item = 0; item < Item::Count; ++item) {
        if (item != Item::CoverImage)
            m_panels[std::size_t(item)]->setEnabled(writable);
    }
    bool coverShown = false;
    showCover(book, &coverShown);
    if (!coverShown)
        return;
    state.EditingEnabled = writable;
}

void frmKniha::buildLoanStrip()
{
    m_loanStrip = new QWidget(content());
    m_loanStrip->setObjectName(QStringLiteral("picVypujcka"));
    m_loanStrip->setAutoFillBackground(true);
    m_loanLine = new QLabel(m_loanStrip);
    m_loanLine->setObjectName(QStringLiteral("lblPujceno"));
    m_dueLine = new QLabel(m_loanStrip);
    m_dueLine->setObjectName(QStringLiteral("lblTermin"));
    m_loanButton = new QPushButton(QStringLiteral("&Půjčit…"), m_loanStrip);
    m_loanButton->setObjectName(QStringLiteral("cmdPujcitVratit"));
    m_loanButton->setFocusPolicy(Qt::NoFocus);
    connect(m_loanButton, &QPushButton::clicked, this, [this] {
        if (m_shownRecord >= 0)
            m_shell.frame().lendOrReturnBook(m_shownRecord);
    });
    auto *row = new QHBoxLayout(m_loanStrip);
    row->setContentsMargins(px(60), 0, px(60), px(30));
    row->addWidget(m_loanLine);
    row->addWidget(m_dueLine, 1);
    row->addWidget(m_loanButton);
}

void frmKniha::showLoan()
{
    const LoanBook &loans = m_shell.loans();
    const int loan = loans.openLoanOf(m_shownRecord);
    m_loanLine->setText(loan >= 0 ? LoanMessages::lentLine(loans.loans()[loan]) : QString());
    const QDate today = LoanClock::today();
    const bool overdue = loan >= 0 && loans.loans()[loan].isOverdue(today);
    m_dueLine->setText(loan >= 0 ? LoanMessages::dueLine(loans.loans()[loan], today) : QString());
    // Past the due date the line is drawn in the warning colour.
    QPalette palette = m_loanStrip->palette();
    if (overdue)
        palette.setColor(QPalette::WindowText, OverdueText);
    m_dueLine->setPalette(palette);
    m_dueLine->setProperty("overdue", overdue);
    m_loanButton->setText(loan >= 0 ? QStringLiteral("&Vrátit") : QStringLiteral("&Půjčit…"));
    m_loanButton->setEnabled(m_shownRecord >= 0 && loans.state() == LoanBook::State::Ready
                             && !m_shell.state().base.isReadOnly());
}

void frmKniha::followBookList()
{
    const int record = m_shell.bookList().selectedBook();
    if (record >= 0 && record == m_shownRecord)
        return;
    ShowBook();
}

void frmKniha::clearShown()
{
    m_shownRecord = -1;
    const bool quiet = m_quiet;
    m_quiet = true;
    for (QWidget *control : m_controls) {
        if (auto *line = qobject_cast<QLineEdit *>(control))
            line->clear();
        else if (auto *combo = qobject_cast<QComboBox *>(control); combo && combo->isEditable())
            combo->setEditText(QString());
    }
    m_ratingBox->setCurrentIndex(-1);
    m_partCountBox->clear();
    m_noteBox->clear();
    clearCover();
    showLoan();
    m_quiet = quiet;
}

void frmKniha::clearCover()
{
    setPreview(QImage());
    showCoverBack(false, false);
    m_missing->hide();
    m_detail->setEnabled(false);
    m_remove->setEnabled(false);
}

void frmKniha::showCover(const BookRecord &book, bool *ok)
{
    *ok = false;
    const QString name = CleanFixed(book.coverImage);
    if (name.isEmpty()) {
        setPreview(QImage());
        showCoverBack(false, true);
        m_missing->hide();
        m_detail->setEnabled(false);
        m_remove->setEnabled(false);
        *ok = true;
        return;
    }
    m_detail->setEnabled(true);
    m_remove->setEnabled(true);
    showCoverBack(true, false);
    const PictureFolder covers = PictureFolder::covers(m_shell.state().base.folder);
    // A name that is no bare file name counts as missing.
    if (!covers.exists(name)) {
        m_missing->show();
        m_missing->raise();
        m_detail->setEnabled(false);
        m_remove->setEnabled(false);
        *ok = true;
        return;
    }
    m_missing->hide();
    const QImage picture = PictureLoader::load(covers.pathOf(name));
    if (picture.isNull())
        return; // a file that is no picture stops the showing
    setPreview(picture);
    *ok = true;
}

void frmKniha::showCoverBack(bool named, bool withoutCover)
{
    // The black back frames a cover (or its missing-file mark) only.
    m_previewBack->setAutoFillBackground(named);
    m_previewBack->update();
    m_noCover->setVisible(withoutCover);
}

void frmKniha::setPreview(const QImage &picture)
{
    m_picture = picture;
    if (picture.isNull())
        m_preview->clear();
    else
        m_preview->setPixmap(QPixmap::fromImage(picture));
}

// --- storing -------------------------------------------------------------------

BookRecord *frmKniha::targetBook()
{
    AppState &state = m_shell.state();
    if (m_quiet || !state.EditingEnabled || !state.base.books.isValidIndex(m_shownRecord))
        return nullptr;
    return &state.base.books[m_shownRecord];
}

void frmKniha::store(int item, const QString &text)
{
    BookRecord *book = targetBook();
    if (!book)
        return;
    if (item == Item::Title && DeletionMark::isMark(text)) {
        refuseDeletionMarkTitle();
        return;
    }
    // Typing in one box is one step until the box loses the focus.
    m_shell.history().changeBook(
        m_shownRecord, bookItemChangeLabel(item, BookTexts::text(*book, Item::Title)),
        [item, &text](BookRecord &shown) { ItemConversion::store(shown, item, text); }, item);
    if (item == Item::Title)
        m_shell.bookList().showBookTitle(m_shownRecord, ItemConversion::cleanText(text));
}

void frmKniha::storePart()
{
    BookRecord *book = targetBook();
    if (!book)
        return;
    m_shell.history().changeBook(
        m_shownRecord, bookItemChangeLabel(Item::Part, CleanFixed(book->title)),
        [this](BookRecord &shown) { ItemConversion::storePart(shown, m_partBox->text(), m_partCountBox->text()); },
        Item::Part);
}

void frmKniha::storeRating(int index)
{
    if (index < 0)
        return;
    store(Item::Rating, m_ratingBox->itemText(index));
}

// --- drop-down lists -----------------------------------------------------------

void frmKniha::ShowDropLists()
{
    const RememberedLists &lists = m_shell.state().dropLists;
    for (int i = 0; i < RememberedLists::Count; ++i)
        refillCombo(m_remembered[std::size_t(i)], lists.list(i));
}

void frmKniha::setAuthorNames(const QStringList &names)
{
    refillCombo(m_authorBox, names);
}

void frmKniha::insertAuthorName(int row, const QString &name)
{
    auto *model = qobject_cast<QStringListModel *>(m_authorBox->model());
    if (!model || row < 0 || row > model->rowCount())
        return;
    const bool quiet = m_quiet;
    m_quiet = true;
    const QString text = m_authorBox->currentText();
    const int current = m_authorBox->currentIndex();
    model->insertRows(row, 1);
    model->setData(model->index(row), name);
    if (current < 0)
        m_authorBox->setCurrentIndex(-1);
    m_authorBox->setEditText(text);
    m_quiet = quiet;
}

void frmKniha::finishTitle()
{
    m_titleBeforeTyping = m_titleBox->text();
    // While the windows are discarded no list is made anew for this.
    if (targetBook())
        m_shell.bookList().placeBook(m_shownRecord);
}

void frmKniha::refuseDeletionMarkTitle()
{
    // The book file leaves out every book titled with the mark: stored, the
    // book would vanish at the next save.
    const QString old = DeletionMark::isMark(m_titleBeforeTyping) ? QString() : m_titleBeforeTyping;
    m_titleBox->setText(old);
    m_shell.dialogs().message(QStringLiteral("Název „%1“ si program vyhrazuje pro smazané knihy: kniha s tímto "
                                             "názvem by se při uložení ztratila.\r\nZadejte prosím jiný název.")
                                  .arg(DeletedMark),
                              QStringLiteral("Nepřípustný název"), DialogService::Icon::Error);
    m_titleBox->setFocus();
}

void frmKniha::finishAuthor()
{
    const BookRecord *book = targetBook();
    if (book)
        m_shell.bookList().addAuthorName(CleanFixed(book->author));
}

void frmKniha::SaveItemMemory(QComboBox *control)
{
    if (!control)
        return;
    const QString text = control->currentText();
    if (text.isEmpty())
        return;
    const auto remembered = std::find(m_remembered.begin(), m_remembered.end(), control);
    if (remembered != m_remembered.end()) {
        const int box = int(remembered - m_remembered.begin());
        if (!m_shell.state().dropLists.remember(box, text))
            return;
    } else {
        const QString lowered = text.toLower();
        for (int i = 0; i < control->count(); ++i) {
            if (control->itemText(i).toLower() == lowered)
                return;
        }
    }
    const bool quiet = m_quiet;
    m_quiet = true;
    const int index = control->currentIndex();
    control->addItem(text);
    control->setCurrentIndex(index);
    control->setEditText(text);
    m_quiet = quiet;
}

bool frmKniha::eventFilter(QObject *watched, QEvent *event)
{
    // Left unaccepted, the keys reach the main window's "Zpět" and "Znovu".
    if (event->type() == QEvent::ShortcutOverride && EditHistory::isUndoOrRedoKey(*static_cast<QKeyEvent *>(event)))
        return true;
    if (event->type() == QEvent::FocusOut)
        m_shell.history().seal();
    if (event->type() == QEvent::FocusOut) {
        const auto *focus = static_cast<QFocusEvent *>(event);
        if (focus->reason() != Qt::PopupFocusReason) {
            if (watched == m_authorBox)
                finishAuthor();
            else if (auto *combo = qobject_cast<QComboBox *>(watched);
                     combo && combo != m_languageBox && combo != m_ratingBox)
                SaveItemMemory(combo);
        }
    }
    if ((watched == m_preview || watched == m_previewBack) && event->type() == QEvent::MouseButtonRelease) {
        cmdDetail();
        return true;
    }
    return ToolWindow::eventFilter(watched, event);
}

// --- buttons -------------------------------------------------------------------

void frmKniha::UkazAutora()
{
    if (m_shownRecord < 0)
        return;
    // An author the writer database lacks is offered for adding, also while
    // it is still empty; the writer added is shown at once.
    if (m_shell.writerWindow().showOrOfferWriter(m_authorBox->currentText().trimmed(),
                                                 WriterWindowOperations::NoWriters::Offer))
        m_shell.windows().setToggle(ToolWindows::Writer, true);
}

void frmKniha::TestTitle()
{
    const BaseState &base = m_shell.state().base;
    const QString wanted = m_titleBox->text().trimmed().toLower();
    // Other books of the same title only: the book shown is never its own
    // duplicate, nor is a deleted one.
    QStringList authors;
    for (int i = 0; i < base.books.count(); ++i) {
        const BookRecord &book = base.books[i];
        if (i == m_shownRecord || isDeleted(book) || BookTexts::text(book, Item::Title).trimmed().toLower() != wanted)
            continue;
        authors.append(QStringLiteral("Autor: ") + BookTexts::text(book, Item::Author).trimmed());
    }
    if (authors.isEmpty()) {
        m_shell.dialogs().message(QStringLiteral("Kniha v seznamu není"), QStringLiteral("Výskyt nepotvrzen"),
                                  DialogService::Icon::Information);
        return;
    }
    m_shell.dialogs().message(QStringLiteral("Zadaná kniha se v seznamu již nachází!\r\n\r\n")
                                  + authors.join(QStringLiteral("\r\n")),
                              QStringLiteral("Výskyt potvrzen"), DialogService::Icon::Information);
}

void frmKniha::EditNote()
{
    // The editor belongs to the book shown now, whatever is shown when its
    // text comes back; a book that cannot be edited gets none.
    if (m_shownRecord < 0 || !m_shell.state().EditingEnabled)
        return;
    m_noteRecord = m_shownRecord;
    noteEditor()->open(m_noteBox->toPlainText());
}

void frmKniha::takeEditedNote(const QString &text)
{
    AppState &state = m_shell.state();
    const int record = m_noteRecord;
    if (!state.base.books.isValidIndex(record) || isDeleted(state.base.books[record])) {
        m_shell.dialogs().message(QStringLiteral("Kniha, pro kterou byla poznámka otevřena, byla mezitím smazána "
                                                 "nebo byla otevřena jiná databáze. Poznámka nebyla uložena."),
                                  QStringLiteral("Poznámka"), DialogService::Icon::Information);
        // The text stays in the editor, where it can still be saved to a file.
        m_editor->keepOpen();
        return;
    }
    EditHistory &history = m_shell.history();
    if (record == m_shownRecord) {
        // The note box shows the book: its change stores the text, as one
        // step of its own.
        history.seal();
        m_noteBox->setPlainText(text);
        history.seal();
        return;
    }
    history.changeBook(record, bookItemChangeLabel(Item::Note, CleanFixed(state.base.books[record].title)),
                       [&text](BookRecord &book) {
                           ItemConversion::store(book, Item::Note, NoteText::noteForRecord(text));
                       });
}

frmEditor *frmKniha::noteEditor()
{
    if (!m_editor) {
        m_editor = new frmEditor(m_shell, this);
        connect(m_editor, &frmEditor::accepted, this, &frmKniha::takeEditedNote);
    }
    return m_editor;
}

frmObrazek *frmKniha::pictureViewer()
{
    if (!m_viewer)
        m_viewer = new frmObrazek(m_shell, this);
    return m_viewer;
}

void frmKniha::cmdDetail()
{
    if (m_shownRecord < 0 || !m_detail->isEnabled())
        return;
    frmObrazek *viewer = pictureViewer();
    viewer->setPicture(m_picture);
    viewer->setWindowTitle(m_titleBox->text());
    viewer->show();
    viewer->raise();
}

void frmKniha::cmdZmenitObrazek()
{
    AppState &state = m_shell.state();
    if (!state.EditingEnabled || !state.base.books.isValidIndex(m_shownRecord))
        return;
    const int record = m_shownRecord;
    DialogService &dialogs = m_shell.dialogs();
    const QString picked = dialogs.openFileName(
        QStringLiteral("Vybrat obrázek"), PictureLoader::dialogFilter());
    if (picked.isEmpty())
        return;
    // A file the book window could never show is no cover.
    const QImage picture = PictureLoader::load(picked);
    if (picture.isNull()) {
        dialogs.message(PictureLoader::notAPictureText(), QStringLiteral("Chyba"), DialogService::Icon::Error);
        return;
    }
    const PictureFolder covers = PictureFolder::covers(state.base.folder);
    const QString chosen = PictureFolder::storedName(picked);
    const QString current = CleanFixed(state.base.books[record].coverImage);
    bool removeOld = false;
    if (!current.isEmpty() && current != chosen) {
        const DialogService::Answer answer =
            dialogs.message(QStringLiteral("Přejete si smazat starý obrázek?"), QStringLiteral("Dotaz"),
                            DialogService::Icon::Question, DialogService::Buttons::YesNo);
        removeOld = answer == DialogService::Answer::Yes;
    }
    // The new picture comes in first: a failed copy leaves the old cover, its
    // file and the record as they were.
    if (!covers.bringIn(picked, chosen)) {
        dialogs.message(QStringLiteral("Soubor nelze zkopírovat. Prosím zkuste změnit jeho jméno, nebo se "
                                       "přesvědčte, zda není disk, na kterém se databáze nachází prázdný, nebo "
                                       "není-li médium uzamčené, nebo jen pro čtení"),
                        QStringLiteral("Chyba"), DialogService::Icon::Error);
        return;
    }
    BookRecord &book = state.base.books[record];
    // Undone, the record names the old file again; no picture file is deleted by it.
    const bool changed = m_shell.history().changeBook(
        record, bookItemChangeLabel(Item::CoverImage, CleanFixed(book.title)),
        [&chosen](BookRecord &covered) { SetFixed(covered.coverImage, chosen); });
    // The same name with another picture: the record stays, the file was
    // replaced, which no undo brings back; the base counts as changed.
    if (!changed)
        m_shell.history().noteChangeOutsideHistory();
    // Only once the record names the new file may the old one go. A name
    // that is no bare file name is never deleted (it counts as missing).
    if (removeOld && CleanFixed(book.coverImage) != current)
        covers.remove(current);
    setPreview(picture);
    showCoverBack(true, false);
    m_missing->hide();
    m_detail->setEnabled(true);
    m_remove->setEnabled(true);
}

void frmKniha::cmdSmazat()
{
    AppState &state = m_shell.state();
    // Only a shown book that names an existing cover has one to remove.
    if (!m_remove->isEnabled() || !state.base.books.isValidIndex(m_shownRecord))
        return;
    const int record = m_shownRecord;
    const DialogService::Answer answer = m_shell.dialogs().message(
        QStringLiteral("Přejete si smazat starý obrázek z disku? (ano-obrázek bude smazán z disku, ne-obrázek "
                       "bude pouze odstraněn z tohoto nhledu)"),
        QStringLiteral("Dotaz"), DialogService::Icon::Question, DialogService::Buttons::YesNo);
    BookRecord &book = state.base.books[record];
    if (answer == DialogService::Answer::Yes)
        PictureFolder::covers(state.base.folder).remove(CleanFixed(book.coverImage));
    m_shell.history().changeBook(record, bookItemChangeLabel(Item::CoverImage, CleanFixed(book.title)),
                                 [](BookRecord &covered) { SetFixed(covered.coverImage, u""); });
    // The book names no cover now, as after showing a book without one.
    clearCover();
}
