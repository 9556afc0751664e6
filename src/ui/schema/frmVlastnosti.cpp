#include "ui/schema/frmVlastnosti.h"

#include "core/schema/BaseCreator.h"
#include "core/schema/SchemaMessages.h"
#include "core/storage/AppState.h"
#include "core/storage/AtomicFile.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/FixedText.h"
#include "core/storage/StorageMessages.h"
#include "ui/schema/ItemPicker.h"
#include "ui/schema/SchemaMessageBox.h"
#include "ui/shell/BaseOpener.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/FrameOperations.h"
#include "ui/shell/Shell.h"
#include "ui/shell/ToolWindows.h"

#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmVlastnosti::frmVlastnosti(Shell &shell, QWidget *parent) : QDialog(parent), m_shell(shell)
{
    setObjectName(QStringLiteral("frmVlastnosti"));
    setWindowTitle(QStringLiteral("Vlastnosti databáze"));
    setModal(false);

    auto *nameLabel = new QLabel(QStringLiteral("Jméno databáze:"), this);
    nameLabel->setObjectName(QStringLiteral("Label1"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("txtJmenoBaze"));
    m_name->setMaxLength(MaxTextLength);
    auto *ownerLabel = new QLabel(QStringLiteral("Jméno vlastníka:"), this);
    ownerLabel->setObjectName(QStringLiteral("Label2"));
    m_owner = new QLineEdit(this);
    m_owner->setObjectName(QStringLiteral("txtVlastnikBaze"));
    m_owner->setMaxLength(MaxTextLength);

    auto *frame = new QGroupBox(QStringLiteral("&Nastavení viditelných položek báze"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    m_picker = new ItemPicker(frame);
    m_picker->setChosenCaption(QStringLiteral("Vybrané položky"));
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(m_picker);
    connect(m_picker, &ItemPicker::commandUsed, this, [this] { m_changed = true; });

    auto *clearLists = new QPushButton(QStringLiteral("S&mazat roletové seznamy"), this);
    clearLists->setObjectName(QStringLiteral("cmdSmazatSeznamy"));
    clearLists->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("&Storno"), this);
    cancel->setObjectName(QStringLiteral("cmdStorno"));
    cancel->setAutoDefault(false);
    auto *ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("cmdOk"));
    ok->setDefault(true);
    connect(clearLists, &QPushButton::clicked, this, &frmVlastnosti::cmdSmazatSeznamy);
    connect(cancel, &QPushButton::clicked, this, &frmVlastnosti::cmdStorno);
    connect(ok, &QPushButton::clicked, this, &frmVlastnosti::cmdOk);

    auto *texts = new QGridLayout;
    texts->addWidget(nameLabel, 0, 0);
    texts->addWidget(m_name, 0, 1);
    texts->addWidget(ownerLabel, 1, 0);
    texts->addWidget(m_owner, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(clearLists);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(texts);
    layout->addWidget(frame, 1);
    layout->addLayout(buttons);
    resize(580, 460);
    setFixedSize(size());

    // The values shown belong to the base open now: once another base (or
    // the same one reverted) replaces it, they must not be written into it.
    connect(&shell.opener(), &BaseOpener::opening, this, &QWidget::close);
    load();
}

frmVlastnosti::~frmVlastnosti() = default;

void frmVlastnosti::load()
{
    const BaseState &base = m_shell.state().base;
    QVector<qint32> items;
    // Every entry but the spare one at the end.
    for (int p = 0; p < base.VisibleItems.upperBound(); ++p)
        items.append(base.VisibleItems[p]);
    m_picker->setChosen(items);
    m_name->setText(CleanFixed(base.header.name));
    m_owner->setText(CleanFixed(base.header.owner));
    m_changed = false;
}

void frmVlastnosti::cmdOk()
{
    AppState &state = m_shell.state();
    BaseState &base = state.base;
    DialogService &dialogs = m_shell.dialogs();
    const QVector<qint32> items = m_picker->chosen();
    if (const auto refused = ItemPicker::refusal(items, SchemaMessages::Wording::Base)) {
        SchemaMessageBox::show(dialogs, *refused);
        return;
    }
    if (m_name->text().isEmpty() || m_owner->text().isEmpty()) {
        SchemaMessageBox::show(dialogs, SchemaMessages::nameAndOwnerRequired());
        return;
    }

    // A file that cannot be replaced is reported and its change not kept,
    // so what the window promised is what the base holds when next opened.
    // The window stays open so the user can try again or leave with Storno.
    if (m_changed) {
        const WriteFailure failure = BaseCreator::writeItemsFile(base.folder, items);
        if (failure.failed()) {
            reportNotWritten(BaseFiles::ItemsFile, failure);
            return;
        }
        BaseOpener &opener = m_shell.opener();
        ToolWindows &windows = m_shell.windows();
        // Rebuilding the book window empties the remembered lists, so they go
        // to the memo file first and are read back after the rebuild.
        opener.SaveDropLists();
        QFile itemsFile(base.folder + BaseFiles::ItemsFile);
        if (itemsFile.open(QIODevice::ReadOnly)) {
            const QVector<qint32> read = readVisibleItems(itemsFile);
            base.VisibleItems.reset(std::size_t(read.size()));
            for (qint32 item : read)
                base.VisibleItems.append(item);
        }
        m_shell.frame().ApplyVisibleItems();
        opener.LoadDropLists();
        windows.arrangeAll();
        m_changed = false;
    }

    BaseHeader changed = base.header;
    SetFixed(changed.name, m_name->text());
    SetFixed(changed.owner, m_owner->text());
    // The header file is rewritten too, so that the new name and owner are
    // still there when the base is next opened.
    if (changed != base.header) {
        const WriteFailure failure = writeFileAtomically(base.folder + BaseFiles::HeaderFile, headerBytes(changed));
        if (failure.failed()) {
            reportNotWritten(BaseFiles::HeaderFile, failure);
            return;
        }
        base.header = changed;
    }
    close();
}

void frmVlastnosti::reportNotWritten(const QString &fileName, const WriteFailure &failure)
{
    m_shell.dialogs().message(StorageMessages::fileNotWritten(fileName, failure), QStringLiteral("Chyba"),
                              DialogService::Icon::Error, DialogService::Buttons::Ok);
}

void frmVlastnosti::cmdStorno()
{
    close();
}

void frmVlastnosti::cmdSmazatSeznamy()
{
    AppState &state = m_shell.state();
    QFile memo(state.base.folder + BaseFiles::MemoFile);
    // Lists cleared in memory only would come back with the next open.
    if (!state.base.folder.isEmpty() && memo.exists() && !memo.remove()) {
        reportNotWritten(BaseFiles::MemoFile, {WriteFailure::Kind::Other, int(memo.error()), memo.errorString()});
        return;
    }
    state.dropLists.clearAll();
    m_shell.frame().showDropLists();
    SchemaMessageBox::show(m_shell.dialogs(), SchemaMessages::dropListsCleared());
}
