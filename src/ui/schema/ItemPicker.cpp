/*
 * A two-list widget for choosing items. The left QListWidget holds every item name in ItemNames
 * order, so a row number is treated as an item number. The right single-column QTreeWidget holds
 * the chosen entries, each carrying its item number under Qt::UserRole. The six commands change
 * the right list and always emit commandUsed. Drag and drop runs through event filters on both
 * viewports: a press and move on the left starts a QDrag under dragMimeType, and a drop on the
 * right runs the same command as ">". refusal is a static mapping from RequiredItems::check onto
 * SchemaMessages.
 */
#include "ui/schema/ItemPicker.h"

#include "core/items/ItemNames.h"
#include "core/schema/RequiredItems.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The fixed width keeps the arrow buttons the same size, and turning autoDefault off leaves Enter
// to the owning dialog.
QPushButton *pickerButton(const QString &caption, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    button->setFixedWidth(36);
    return button;
}

} // namespace

ItemPicker::ItemPicker(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ItemPicker"));

    auto *availableLabel = new QLabel(QStringLiteral("Dostupné položky:"), this);
    m_available = new QListWidget(this);
    m_available->setObjectName(QStringLiteral("lstDostupne"));
    m_available->setToolTip(QStringLiteral("Zde je seznam všech položek, které jsou k dispozici"));
    // cmdDoVybranych and startDrag both treat a row index of this list as the item number.
    m_available->addItems(ItemNames());
    // Mouse and drag events reach the viewport, not the view itself, so the filters go on the
    // viewports.
    m_available->viewport()->installEventFilter(this);

    m_chosenLabel = new QLabel(QStringLiteral("Vybrané položky"), this);
    m_chosen = new QTreeWidget(this);
    m_chosen->setObjectName(QStringLiteral("lstVybrane"));
    m_chosen->setColumnCount(1);
    m_chosen->setHeaderLabels({QStringLiteral("Položka")});
    m_chosen->setRootIsDecorated(false);
    m_chosen->setAcceptDrops(true);
    m_chosen->viewport()->setAcceptDrops(true);
    m_chosen->viewport()->installEventFilter(this);

    auto *add = pickerButton(QStringLiteral(">"), "cmdDoVybranych", this);
    auto *addAll = pickerButton(QStringLiteral(">>"), "cmdVseDoVybranych", this);
    auto *remove = pickerButton(QStringLiteral("<"), "cmdVymazat", this);
    auto *removeAll = pickerButton(QStringLiteral("<<"), "cmdVseVymazat", this);
    auto *up = pickerButton(QStringLiteral("/\\"), "cmdNahoru", this);
    auto *down = pickerButton(QStringLiteral("\\/"), "cmdDolu", this);
    connect(add, &QPushButton::clicked, this, &ItemPicker::cmdDoVybranych);
    connect(addAll, &QPushButton::clicked, this, &ItemPicker::cmdVseDoVybranych);
    connect(remove, &QPushButton::clicked, this, &ItemPicker::cmdVymazat);
    connect(removeAll, &QPushButton::clicked, this, &ItemPicker::cmdVseVymazat);
    connect(up, &QPushButton::clicked, this, &ItemPicker::cmdNahoru);
    connect(down, &QPushButton::clicked, this, &ItemPicker::cmdDolu);
    connect(m_available, &QListWidget::itemDoubleClicked, this, [this] { cmdDoVybranych(); });
    connect(m_chosen, &QTreeWidget::itemDoubleClicked, this, [this] { cmdVymazat(); });

    auto *middle = new QVBoxLayout;
    middle->addStretch(1);
    for (QPushButton *button : {add, addAll, remove, removeAll})
        middle->addWidget(button);
    middle->addStretch(1);
    auto *side = new QVBoxLayout;
    side->addStretch(1);
    side->addWidget(up);
    side->addWidget(down);
    side->addStretch(1);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(availableLabel, 0, 0);
    layout->addWidget(m_chosenLabel, 0, 2);
    layout->addWidget(m_available, 1, 0);
    layout->addLayout(middle, 1, 1);
    layout->addWidget(m_chosen, 1, 2);
    layout->addLayout(side, 1, 3);
}

ItemPicker::~ItemPicker() = default;

QString ItemPicker::dragMimeType()
{
    return QStringLiteral("application/x-svazkovna-item");
}

// The list is cleared first, and numbers that Item::isValid rejects are skipped.
void ItemPicker::setChosen(const QVector<qint32> &items)
{
    m_chosen->clear();
    for (qint32 item : items) {
        if (Item::isValid(item))
            appendChosen(item);
    }
}

QVector<qint32> ItemPicker::chosen() const
{
    QVector<qint32> items;
    items.reserve(m_chosen->topLevelItemCount());
    for (int row = 0; row < m_chosen->topLevelItemCount(); ++row)
        items.append(m_chosen->topLevelItem(row)->data(0, Qt::UserRole).toInt());
    return items;
}

void ItemPicker::setChosenCaption(const QString &caption)
{
    m_chosenLabel->setText(caption);
}

void ItemPicker::appendChosen(int item)
{
    auto *entry = new QTreeWidgetItem(m_chosen, {ItemNames().value(item)});
    entry->setData(0, Qt::UserRole, item);
}

// Adds only when the current row is also selected, and never adds an item that is already chosen.
// commandUsed is emitted even when nothing was added.
void ItemPicker::cmdDoVybranych()
{
    const int item = m_available->currentRow();
    if (item >= 0 && m_available->currentItem()->isSelected() && !chosen().contains(item))
        appendChosen(item);
    Q_EMIT commandUsed();
}

// Replaces the chosen list with every item in number order, dropping the previous order and any
// repeats.
void ItemPicker::cmdVseDoVybranych()
{
    m_chosen->clear();
    for (int item = 0; item < Item::Count; ++item)
        appendChosen(item);
    Q_EMIT commandUsed();
}

void ItemPicker::cmdVymazat()
{
    // Deleting the QTreeWidgetItem removes it from the tree. Only a current entry that is also
    // selected is removed.
    if (QTreeWidgetItem *entry = m_chosen->currentItem(); entry && entry->isSelected())
        delete entry;
    Q_EMIT commandUsed();
}

void ItemPicker::cmdVseVymazat()
{
    m_chosen->clear();
    Q_EMIT commandUsed();
}

void ItemPicker::cmdNahoru()
{
    moveSelected(-1);
    Q_EMIT commandUsed();
}

void ItemPicker::cmdDolu()
{
    moveSelected(1);
    Q_EMIT commandUsed();
}

// Moving the top row up or the bottom row down finds no neighbour (topLevelItem returns null) and
// stops. Example: row 3 moved down exchanges texts and numbers with row 4, and row 4 becomes
// current, so repeated presses keep moving the same item.
void ItemPicker::moveSelected(int step)
{
    QTreeWidgetItem *entry = m_chosen->currentItem();
    if (!entry || !entry->isSelected())
        return;
    const int row = m_chosen->indexOfTopLevelItem(entry);
    QTreeWidgetItem *other = m_chosen->topLevelItem(row + step);
    if (!other)
        return;
    // The two entries exchange their contents; the moved item stays selected.
    const QString text = entry->text(0);
    const QVariant item = entry->data(0, Qt::UserRole);
    entry->setText(0, other->text(0));
    entry->setData(0, Qt::UserRole, other->data(0, Qt::UserRole));
    other->setText(0, text);
    other->setData(0, Qt::UserRole, item);
    m_chosen->setCurrentItem(other);
    m_chosen->scrollToItem(other);
}

// A check value outside the three cases falls through to nothing, the same as a list that passes.
std::optional<SchemaMessages::Message> ItemPicker::refusal(const QVector<qint32> &items,
                                                           SchemaMessages::Wording wording)
{
    switch (RequiredItems::check(items)) {
    case RequiredItems::Check::Passed:
        return std::nullopt;
    case RequiredItems::Check::MissingRequired:
        return SchemaMessages::missingRequiredItems(wording);
    case RequiredItems::Check::TitleNotFirst:
        return SchemaMessages::titleNotFirst(wording);
    }
    return std::nullopt;
}

// The payload is the current row as decimal text, plus the item's name as plain text for other
// drop targets. The drop handler ignores the payload and uses the current selection instead. exec
// returns only when the drag ends.
void ItemPicker::startDrag()
{
    auto *drag = new QDrag(m_available);
    auto *data = new QMimeData;
    data->setData(dragMimeType(), QByteArray::number(m_available->currentRow()));
    if (QListWidgetItem *entry = m_available->currentItem())
        data->setText(entry->text());
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
}

// Returning true when a drag starts keeps that move from reaching the list. Every other event on
// the left viewport is passed on unchanged.
bool ItemPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_available->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            // Any button picks the item up; only the left one selects first,
            // as the list itself does.
            const auto *press = static_cast<QMouseEvent *>(event);
            m_pressPos = press->position().toPoint();
            m_pressed = true;
            break;
        }
        case QEvent::MouseMove: {
            const auto *move = static_cast<QMouseEvent *>(event);
            // Example: a press at (10,10) and a move to (13,12) cover 3+2 = 5, so the drag starts
            // only if startDragDistance is 5 or less.
            if (m_pressed && move->buttons() != Qt::NoButton
                && (move->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
                m_pressed = false;
                startDrag();
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            m_pressed = false;
            break;
        default:
            break;
        }
        return false;
    }
    if (watched == m_chosen->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        // Only this widget's mime type is accepted. Every drag event is consumed either way, so
        // the tree's own drop handling never runs.
        case QEvent::DragMove: {
            auto *drag = static_cast<QDropEvent *>(event);
            if (drag->mimeData()->hasFormat(dragMimeType())) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            // A drop of any other format is swallowed without adding anything.
            if (!drop->mimeData()->hasFormat(dragMimeType()))
                return true;
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            // The drop adds what is selected in the available list, as ">" does.
            cmdDoVybranych();
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
