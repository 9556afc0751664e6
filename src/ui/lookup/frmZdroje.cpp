/*
 * A dialog that edits the ISBN lookup sources as a table with one row per source: an enabled check
 * box, the name, a kind combo box, the host, the port and the database. The constructor loads the
 * stored sources through LookupSources::load. setSources rebuilds every row through setRow, and
 * sources() reads the rows back into a list. Reordering reads every row into that list, moves one
 * entry and rebuilds the table from it. cmdOk checks each row and writes to the settings store
 * only when every row passes; "Zrušit" rejects without writing anything.
 */
#include "ui/lookup/frmZdroje.h"

#include "core/lookup/LookupSources.h"
#include "core/settings/SettingsStore.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/Shell.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Column indices in display order; Columns is the column count (six), used both for the table's
// size and as the loop bound in fitColumns.
enum Column { Enabled, Name, Kind, Host, Port, Database, Columns };

// With autoDefault off, a focused side button does not take over Enter, so Enter keeps going to
// "&Ok", the one explicit default.
QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

frmZdroje::frmZdroje(Shell &shell, QWidget *parent) : QDialog(parent), m_shell(shell)
{
    setObjectName(QStringLiteral("frmZdroje"));
    setWindowTitle(QStringLiteral("Zdroje pro vyhledávání podle ISBN"));
    auto *hint = new QLabel(QStringLiteral("Zapnuté zdroje se ptají v tomto pořadí. Vyhledávání potřebuje připojení "
                                           "k síti."),
                            this);
    hint->setWordWrap(true);
    m_table = new QTableWidget(0, Columns, this);
    m_table->setObjectName(QStringLiteral("tblZdroje"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Zapnuto"), QStringLiteral("Jméno"), QStringLiteral("Druh"),
                                        QStringLiteral("Server"), QStringLiteral("Port"), QStringLiteral("Databáze")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *add = button(QStringLiteral("&Přidat"), "cmdPridat", this);
    auto *remove = button(QStringLiteral("Ode&brat"), "cmdOdebrat", this);
    auto *up = button(QStringLiteral("Na&horu"), "cmdNahoru", this);
    auto *down = button(QStringLiteral("&Dolů"), "cmdDolu", this);
    auto *defaults = button(QStringLiteral("&Výchozí"), "cmdVychozi", this);
    auto *cancel = button(QStringLiteral("&Zrušit"), "cmdZrusit", this);
    auto *ok = button(QStringLiteral("&Ok"), "cmdOk", this);
    ok->setDefault(true);
    auto *side = new QVBoxLayout;
    for (QPushButton *b : {add, remove, up, down, defaults})
        side->addWidget(b);
    side->addStretch(1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(m_table, 1);
    middle->addLayout(side);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cancel);
    bottom->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);
    resize(720, 300);
    const QMargins margins = layout->contentsMargins();
    // Width taken up beside the table: the side buttons, the gap between the table and the
    // buttons, and the left and right margins. fitColumns adds it to the table's width, so it must
    // be computed before setSources runs below.
    m_sideWidth = side->sizeHint().width() + middle->spacing() + margins.left() + margins.right();

    connect(add, &QPushButton::clicked, this, &frmZdroje::cmdPridat);
    connect(remove, &QPushButton::clicked, this, &frmZdroje::cmdOdebrat);
    connect(up, &QPushButton::clicked, this, [this] { cmdPosun(-1); });
    connect(down, &QPushButton::clicked, this, [this] { cmdPosun(1); });
    connect(defaults, &QPushButton::clicked, this, &frmZdroje::cmdVychozi);
    connect(ok, &QPushButton::clicked, this, &frmZdroje::cmdOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Loading comes last because setRow calls fitColumns, which needs m_sideWidth and the finished
    // layout.
    setSources(LookupSources::load(m_shell.settings()));
}

frmZdroje::~frmZdroje() = default;

// The kind combo box stores LookupSource::kindText as each entry's data, and sources() turns that
// data back into a kind. Any kind other than OpenLibrary is shown as Z39.50. Each call refits the
// columns, so filling n rows refits n times.
void frmZdroje::setRow(int row, const LookupSource &source)
{
    auto *enabled = new QTableWidgetItem;
    enabled->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    enabled->setCheckState(source.enabled ? Qt::Checked : Qt::Unchecked);
    m_table->setItem(row, Enabled, enabled);
    m_table->setItem(row, Name, new QTableWidgetItem(source.name));
    auto *kind = new QComboBox(m_table);
    kind->addItem(QStringLiteral("Z39.50"), LookupSource::kindText(LookupSource::Kind::Z3950));
    kind->addItem(QStringLiteral("Open Library"), LookupSource::kindText(LookupSource::Kind::OpenLibrary));
    kind->setCurrentIndex(source.kind == LookupSource::Kind::OpenLibrary ? 1 : 0);
    m_table->setCellWidget(row, Kind, kind);
    m_table->setItem(row, Host, new QTableWidgetItem(source.host));
    m_table->setItem(row, Port, new QTableWidgetItem(QString::number(source.port)));
    m_table->setItem(row, Database, new QTableWidgetItem(source.database));
    fitColumns();
}

// The kind column takes the widest of its own width and every row's combo size hint. The dialog is
// then widened to fit, but it is never narrowed. Example: a vertical header of 30 and a frame of 1
// give 32. The first five columns at 60+100+110+150+40 bring this to 492. The last header's text
// at 60, plus 24 and m_sideWidth at 120, gives 696, so a dialog 720 wide stays as it is.
void frmZdroje::fitColumns()
{
    m_table->resizeColumnsToContents();
    int kindWidth = m_table->columnWidth(Kind);
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (const QWidget *kind = m_table->cellWidget(row, Kind))
            kindWidth = std::max(kindWidth, kind->sizeHint().width());
    }
    m_table->setColumnWidth(Kind, kindWidth);
    // The dialog wide enough to show every column but the stretching last one.
    int columns = m_table->verticalHeader()->width() + 2 * m_table->frameWidth();
    for (int column = 0; column + 1 < Columns; ++column)
        columns += m_table->columnWidth(column);
    const QString lastHeader = m_table->horizontalHeaderItem(Columns - 1)->text();
    const int needed = columns + m_table->horizontalHeader()->fontMetrics().horizontalAdvance(lastHeader) + 24
        + m_sideWidth;
    if (width() < needed)
        resize(needed, height());
}

void frmZdroje::setSources(const QList<LookupSource> &sources)
{
    // Dropping to zero rows first discards every old item and combo box, so the rows are built
    // fresh from the list.
    m_table->setRowCount(0);
    m_table->setRowCount(int(sources.size()));
    for (int row = 0; row < sources.size(); ++row)
        setRow(row, sources.at(row));
}

// Texts are trimmed and a missing cell reads as empty. The Enabled item is dereferenced without a
// check because setRow always creates it. A port that is empty or not a number becomes 0.
QList<LookupSource> frmZdroje::sources() const
{
    QList<LookupSource> list;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        LookupSource source;
        const auto text = [&](int column) {
            const QTableWidgetItem *item = m_table->item(row, column);
            return item ? item->text().trimmed() : QString();
        };
        source.enabled = m_table->item(row, Enabled)->checkState() == Qt::Checked;
        source.name = text(Name);
        // Without a combo box in the cell, the kind stays as a default LookupSource has it.
        if (const auto *kind = qobject_cast<QComboBox *>(m_table->cellWidget(row, Kind)))
            LookupSource::kindFromText(kind->currentData().toString(), &source.kind);
        source.host = text(Host);
        bool ok = false;
        source.port = text(Port).toInt(&ok);
        if (!ok)
            source.port = 0;
        source.database = text(Database);
        list.append(source);
    }
    return list;
}

void frmZdroje::cmdPridat()
{
    const int row = m_table->rowCount();
    m_table->setRowCount(row + 1);
    // A Z39.50 row named "Nový zdroj" is appended. Its name cell becomes current, ready to be
    // typed over.
    setRow(row, {QStringLiteral("Nový zdroj"), LookupSource::Kind::Z3950, QString(), 210, QString(), true});
    m_table->setCurrentCell(row, Name);
}

void frmZdroje::cmdOdebrat()
{
    // currentRow is -1 when there is no current row, and then nothing is removed.
    const int row = m_table->currentRow();
    if (row >= 0)
        m_table->removeRow(row);
}

// step is -1 for up and 1 for down, so moving the first row up or the last row down does nothing.
// Example: row 2 with step -1 gives target 1, and list.move(2, 1) swaps the two rows. Because the
// whole table goes through sources(), every row comes back trimmed, with bad ports turned into 0.
void frmZdroje::cmdPosun(int step)
{
    const int row = m_table->currentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= m_table->rowCount())
        return;
    QList<LookupSource> list = sources();
    list.move(row, target);
    setSources(list);
    m_table->setCurrentCell(target, Name);
}

void frmZdroje::cmdVychozi()
{
    setSources(LookupSources::defaults());
}

// Names are compared in lower case, so "NKP" and "nkp" collide. A duplicate is reported only when
// the row has no other problem, and it is the later of the two rows that is reported. The loop
// stops at the first bad row and makes that row's name cell current.
void frmZdroje::cmdOk()
{
    const QList<LookupSource> list = sources();
    QSet<QString> names;
    for (int row = 0; row < list.size(); ++row) {
        QString problem = LookupSources::problem(list.at(row));
        const QString name = list.at(row).name.toLower();
        if (problem.isEmpty() && names.contains(name))
            problem = QStringLiteral("Dva zdroje se jmenují „%1“.").arg(list.at(row).name);
        names.insert(name);
        if (!problem.isEmpty()) {
            // Nothing is stored until every row can be used.
            m_shell.dialogs().message(problem, QStringLiteral("Zdroje ISBN"), DialogService::Icon::Error);
            m_table->setCurrentCell(row, Name);
            return;
        }
    }
    // The store is synced before the dialog accepts, so the sources are written out by the time
    // the caller sees the result.
    LookupSources::save(m_shell.settings(), list);
    m_shell.settings().sync();
    accept();
}
