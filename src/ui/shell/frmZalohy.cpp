/*
 * Lists the open base's backup generations, one row each with the save time, the counts of books,
 * writers and loans, and the size, and restores the selected one. refreshList rebuilds the rows
 * from the base folder, and every restore attempt that leaves the dialog open calls it again so
 * the list matches the folder. cmdObnovit offers to save unsaved edits, checks that the chosen
 * generation still exists and asks for confirmation. It then saves the drop lists, lets
 * BackupRestore put the files back, reopens the base and accepts the dialog.
 */
#include "ui/shell/frmZalohy.h"

#include "core/base/BackupContents.h"
#include "core/settings/BackupSettings.h"
#include "core/storage/AppState.h"
#include "core/storage/BackupGenerations.h"
#include "core/storage/BackupRestore.h"
#include "core/storage/FixedText.h"
#include "ui/shell/BaseOpener.h"
#include "ui/shell/BaseSaver.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/ScreenMetrics.h"
#include "ui/shell/Shell.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Column indexes of the list, in the same order as the header labels set in the constructor.
enum Column { When, Books, Writers, Loans, Size };

// One decimal place, Czech number separators and traditional units counted in powers of 1024.
QString sizeText(qint64 bytes)
{
    return QLocale(QLocale::Czech).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

} // namespace

frmZalohy::frmZalohy(Shell &shell, QWidget *parent) : QDialog(parent), m_shell(shell)
{
    setObjectName(QStringLiteral("frmZalohy"));
    setWindowTitle(QStringLiteral("Obnovit ze zálohy"));
    setModal(true);

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("lblZalohy"));
    m_caption->setWordWrap(true);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lstZalohy"));
    m_list->setHeaderLabels({QStringLiteral("Uloženo"), QStringLiteral("Knihy"), QStringLiteral("Autoři"),
                             QStringLiteral("Výpůjčky"), QStringLiteral("Velikost")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Only the time column stretches; refreshList sizes the number columns to their contents.
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(When, QHeaderView::Stretch);
    auto *note = new QLabel(QStringLiteral("Před obnovením se současný stav databáze uloží jako nová záloha, takže "
                                           "i obnovení lze vrátit. Obrázky obálek a fotografie autorů se do záloh "
                                           "neukládají."),
                            this);
    note->setObjectName(QStringLiteral("lblPoznamka"));
    note->setWordWrap(true);

    m_restore = new QPushButton(QStringLiteral("&Obnovit"), this);
    m_restore->setObjectName(QStringLiteral("cmdObnovit"));
    m_restore->setDefault(true);
    auto *close = new QPushButton(QStringLiteral("&Zavřít"), this);
    close->setObjectName(QStringLiteral("cmdZavrit"));
    close->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_restore);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addWidget(m_list, 1);
    layout->addWidget(note);
    layout->addLayout(buttons);
    resize(ScreenMetrics::toPixels(7500), ScreenMetrics::toPixels(4500));

    // Restore is enabled only while a row is selected, so a click on it always has a generation to
    // act on.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_restore->setEnabled(!m_list->selectedItems().isEmpty()); });
    // Enter reaches the default button by itself; acting on activation too would restore twice.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { cmdObnovit(); });
    connect(m_restore, &QPushButton::clicked, this, &frmZalohy::cmdObnovit);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    refreshList();
}

frmZalohy::~frmZalohy() = default;

void frmZalohy::refreshList()
{
    const AppState &state = m_shell.state();
    m_list->clear();
    // A closed base lists no generations and gets the caption saying it has no backups.
    const QVector<BackupGeneration> generations =
        state.base.isOpen ? BackupGenerations(state.base.folder).list() : QVector<BackupGeneration>();
    for (const BackupGeneration &generation : generations) {
        auto *row = new QTreeWidgetItem(m_list);
        // When the state it holds was saved, not when a later save replaced it.
        const BackupContents contents = BackupContents::of(generation);
        row->setText(When, BackupGenerations::displayTime(generation));
        row->setText(Books, QString::number(contents.books));
        row->setText(Writers, QString::number(contents.writers));
        row->setText(Loans, contents.loansReadable ? QString::number(contents.loans) : QStringLiteral("?"));
        row->setToolTip(Loans, contents.loansText());
        row->setText(Size, sizeText(generation.size));
        for (int column : {Books, Writers, Loans, Size})
            row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        // The generation's name, not the displayed time, identifies it for cmdObnovit and for the
        // save that must spare it.
        row->setData(When, Qt::UserRole, generation.name);
    }
    for (int column : {Books, Writers, Loans, Size})
        m_list->resizeColumnToContents(column);
    const QString name = CleanFixed(state.base.header.name);
    m_caption->setText(generations.isEmpty()
                           ? QStringLiteral("Databáze „%1“ zatím nemá žádné zálohy. Záloha vzniká při každém "
                                            "uložení, pokud nejsou zálohy v Možnostech vypnuté.")
                                 .arg(name)
                           : QStringLiteral("Zálohy databáze „%1“, nejnovější nahoře:").arg(name));
    // Disabled first; selecting the top row then fires itemSelectionChanged, which enables it
    // again. With no rows it stays disabled.
    m_restore->setEnabled(false);
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
}

void frmZalohy::cmdObnovit()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    AppState &state = m_shell.state();
    // Also guards the double-click path and a base that was closed after the list was filled.
    if (selected.isEmpty() || !state.base.isOpen)
        return;
    const QString name = selected.first()->data(When, Qt::UserRole).toString();
    const QString when = selected.first()->text(When);
    DialogService &dialogs = m_shell.dialogs();
    const QString title = QStringLiteral("Obnovit ze zálohy");

    // The backup is made from the files, so edits not yet saved would be
    // lost. That save thins the generations: the chosen one is spared.
    if (state.BaseModified
        && dialogs.message(QStringLiteral("Databáze obsahuje neuložené změny. Přejete si je před obnovením uložit? "
                                          "(Jinak budou ztraceny.)"),
                           title, DialogService::Icon::Question, DialogService::Buttons::YesNo)
            == DialogService::Answer::Yes
        && !m_shell.saver().SaveBase(name)) {
        // Reached only when the user chose to save and the save failed. Answering No carries on,
        // and the restore drops the unsaved edits.
        refreshList();
        return;
    }
    // Looked up again after the save, which may have thinned the generations, and in case the
    // folder changed since the list was filled.
    const std::optional<BackupGeneration> chosen = BackupGenerations(state.base.folder).find(name);
    if (!chosen) {
        dialogs.message(QStringLiteral("Záloha z %1 už neexistuje.").arg(when), QStringLiteral("Chyba"),
                        DialogService::Icon::Error, DialogService::Buttons::Ok);
        refreshList();
        return;
    }
    // %2 describes what the backup holds, read from the generation just found.
    if (dialogs.message(QStringLiteral("Opravdu si přejete obnovit databázi ze zálohy uložené %1?\r\n\r\nVrátí se %2."
                                       "\r\n\r\nSoučasný stav databáze se nejprve uloží jako nová záloha, takže "
                                       "obnovení lze vrátit.")
                            .arg(when, BackupContents::of(*chosen).description()),
                        title, DialogService::Icon::Question, DialogService::Buttons::YesNo)
        != DialogService::Answer::Yes) {
        refreshList();
        return;
    }
    // The remembered lists live in the memo file, which the restore replaces too.
    m_shell.opener().SaveDropLists();
    // The restore uses the backup settings read from the program settings.
    const BackupRestore::Result result =
        BackupRestore::restore(state.base.folder, name, BackupSettings::read(m_shell.settings()));
    if (!result.ok) {
        dialogs.message(result.error, QStringLiteral("Chyba"), DialogService::Icon::Error,
                        DialogService::Buttons::Ok);
        refreshList();
        return;
    }
    // The folder is the open one, so its lock is kept while the files are read again.
    const bool reopened = m_shell.opener().OpenBase() == BaseOpener::Outcome::Opened;
    // The dialog closes once the files are restored, whether or not the reopen succeeded; only a
    // successful reopen is reported here.
    accept();
    if (!reopened)
        return;
    dialogs.message(QStringLiteral("Databáze byla obnovena ze zálohy z %1.").arg(when), title,
                    DialogService::Icon::Information, DialogService::Buttons::Ok);
}
