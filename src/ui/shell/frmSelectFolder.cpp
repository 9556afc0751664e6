/*
 * Builds a modal folder picker with a list of roots, a folder tree, an editable path and a panel
 * that reads the base header of the chosen folder. Every way of moving (choosing a root, moving in
 * the tree, typing a path, creating a folder) ends in setCurrentFolder or folderChanged. These
 * keep m_folder, the path field and the panel in step. OK first accepts a typed path, and only
 * then records 1 in m_result; Zrušit records -1. The dialog can be left only through those two
 * buttons.
 */
#include "ui/shell/frmSelectFolder.h"

#include "core/storage/BaseFolder.h"
#include "core/storage/Cp1250.h"
#include "ui/shell/DialogFit.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/ScreenMetrics.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Despite its name, the result uses '/' separators: it is cleaned and has no trailing slash except
// for the root itself. For example "/home/u//docs/" becomes "/home/u/docs" and "/" stays "/".
QString nativeFolder(const QString &path)
{
    QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    while (clean.size() > 1 && clean.endsWith(u'/'))
        clean.chop(1);
    return clean;
}

// Requiring the '/' after the root stops "/mnt/ab" from counting as inside "/mnt/a"; the root "/"
// holds every absolute path.
bool isUnder(const QString &folder, const QString &root)
{
    if (root == QStringLiteral("/"))
        return folder.startsWith(u'/');
    return folder == root || folder.startsWith(root + u'/');
}

// The shown text of a header field: every stored character, trailing
// spaces included; unassigned (NUL) bytes have nothing to show.
QString storedText(QByteArrayView field)
{
    QString text = Cp1250::decode(field);
    text.remove(QChar(u'\0'));
    return text;
}

} // namespace

// The custom hints leave a title bar only, without the usual window buttons, to match closeEvent
// ignoring every close.
frmSelectFolder::frmSelectFolder(DialogService &dialogs, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmSelectFolder"));
    setWindowTitle(QStringLiteral("Prosím vyberte složku"));
    setModal(true);

    m_drives = new QComboBox(this);
    m_drives->setObjectName(QStringLiteral("Drive1"));
    m_drives->addItems(roots());

    m_model = new QFileSystemModel(this);
    // Folders only, without "." and "..", and the model never renames or deletes anything through
    // the tree.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setReadOnly(true);
    // An empty root path lets the model serve indexes under any root the combo offers.
    m_model->setRootPath(QString());
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("txtCesta"));
    m_path->setToolTip(QStringLiteral("Cesta ke složce; lze ji i napsat"));
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("dir1"));
    m_tree->setModel(m_model);
    // Only the name column stays visible.
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->header()->hide();

    auto *info = new QGroupBox(QStringLiteral("Informace o vybrané bázi"), this);
    auto *nameCaption = new QLabel(QStringLiteral("Jméno databáze:"), info);
    m_name = new QLabel(info);
    m_name->setObjectName(QStringLiteral("lblJmenoBase"));
    m_name->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Plain text, so a stored name or owner containing markup characters is shown exactly as
    // stored.
    m_name->setTextFormat(Qt::PlainText);
    auto *ownerCaption = new QLabel(QStringLiteral("Vlastník:"), info);
    m_owner = new QLabel(info);
    m_owner->setObjectName(QStringLiteral("lblVlastnik"));
    m_owner->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_owner->setTextFormat(Qt::PlainText);
    auto *line = new QFrame(info);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_noBase = new QLabel(QStringLiteral("Vybraná složka neobsahuje databázi programu 'Svazkovna'"), info);
    m_noBase->setObjectName(QStringLiteral("lblNeni"));
    m_noBase->setAlignment(Qt::AlignCenter);
    m_noBase->setWordWrap(true);
    QFont bold = m_noBase->font();
    bold.setBold(true);
    m_noBase->setFont(bold);
    auto *infoLayout = new QVBoxLayout(info);
    infoLayout->addWidget(nameCaption);
    infoLayout->addWidget(m_name);
    infoLayout->addWidget(ownerCaption);
    infoLayout->addWidget(m_owner);
    infoLayout->addWidget(line);
    infoLayout->addWidget(m_noBase);
    infoLayout->addStretch(1);

    auto *ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("cmdOk"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Zrušit"), this);
    cancel->setObjectName(QStringLiteral("Command1"));
    cancel->setAutoDefault(false);
    m_create = new QPushButton(QStringLiteral("&Vytvořit složku"), this);
    m_create->setObjectName(QStringLiteral("cmdVytvorit"));
    m_create->setAutoDefault(false);

    auto *left = new QVBoxLayout;
    left->addWidget(m_drives);
    left->addWidget(m_path);
    left->addWidget(m_tree, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_create);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    // The buttons in a row across the whole dialog, so that their captions
    // always have room.
    auto *panes = new QHBoxLayout;
    panes->addLayout(left, 1);
    panes->addWidget(info, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(panes, 1);
    layout->addLayout(buttons);

    DialogFit::fit(*this, intendedSize());

    connect(ok, &QPushButton::clicked, this, &frmSelectFolder::cmdOk);
    connect(cancel, &QPushButton::clicked, this, &frmSelectFolder::cmdZrusit);
    connect(m_create, &QPushButton::clicked, this, &frmSelectFolder::cmdVytvorit);
    // A root that cannot be read is refused, and the combo goes back to the current root's entry,
    // or to no entry when that root is not listed.
    connect(m_drives, &QComboBox::activated, this, [this](int index) {
        if (!chooseRoot(m_drives->itemText(index)))
            m_drives->setCurrentIndex(m_drives->findText(m_root));
    });
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // An invalid current index, such as one from a cleared selection, leaves the
                // folder as it was.
                if (current.isValid())
                    folderChanged(m_model->filePath(current));
            });

    // A fresh dialog starts where the user keeps his files.
    setCurrentFolder(startFolder());
}

// The documents location when it exists as a folder, otherwise the home folder.
QString frmSelectFolder::startFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return nativeFolder(documents);
    return nativeFolder(QDir::homePath());
}

frmSelectFolder::~frmSelectFolder() = default;

QSize frmSelectFolder::intendedSize()
{
    return {ScreenMetrics::toPixels(8175), ScreenMetrics::toPixels(4365)};
}

void frmSelectFolder::showEvent(QShowEvent *event)
{
    DialogFit::fit(*this, intendedSize());
    QDialog::showEvent(event);
}

void frmSelectFolder::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        DialogFit::fit(*this, intendedSize());
}

QStringList frmSelectFolder::roots()
{
    // "/" and the home folder come first. After them come mounted volumes under /media/, /mnt/ or
    // /run/media/, each listed once, so system mounts elsewhere are not offered.
    QStringList list{QStringLiteral("/"), nativeFolder(QDir::homePath())};
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString root = nativeFolder(volume.rootPath());
        const bool userVolume = root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/mnt/"))
            || root.startsWith(QLatin1String("/run/media/"));
        if (userVolume && !list.contains(root))
            list.append(root);
    }
    return list;
}

bool frmSelectFolder::chooseRoot(const QString &root)
{
    const QString folder = nativeFolder(root);
    const QFileInfo info(folder);
    // The folder and its listing must both be readable, or the root stays unchanged.
    if (!info.isDir() || !info.isReadable() || !QDir(folder).isReadable()) {
        m_dialogs.message(QStringLiteral("Zařízení není připraveno..."), QStringLiteral("Chyba"),
                          DialogService::Icon::None, DialogService::Buttons::Ok);
        return false;
    }
    // The root itself becomes the current folder, so the panel describes it.
    applyRoot(folder);
    setCurrentFolder(folder);
    return true;
}

void frmSelectFolder::applyRoot(const QString &root)
{
    m_root = root;
    // The combo follows only when the root is one of its entries; the tree is rooted there in
    // either case.
    const int at = m_drives->findText(m_root);
    if (at >= 0)
        m_drives->setCurrentIndex(at);
    m_tree->setRootIndex(m_model->index(m_root));
}

void frmSelectFolder::setCurrentFolder(const QString &folder)
{
    const QString target = nativeFolder(folder);
    // A folder outside the current root switches to the longest offered root that contains it. For
    // example, with the home folder "/home/u", the target "/home/u/Documents" picks "/home/u" over
    // "/".
    if (m_root.isEmpty() || !isUnder(target, m_root)) {
        // The deepest offered root that holds the folder.
        QString best = QStringLiteral("/");
        for (const QString &root : roots()) {
            if (isUnder(target, root) && root.size() > best.size())
                best = root;
        }
        applyRoot(best);
    }
    // A folder the model has no index for leaves the tree selection where it was.
    const QModelIndex index = m_model->index(target);
    if (index.isValid()) {
        m_tree->setCurrentIndex(index);
        m_tree->scrollTo(index);
    }
    // The panel follows every change, also one the tree reports as no change.
    folderChanged(target);
}

void frmSelectFolder::folderChanged(const QString &folder)
{
    // m_folder is always stored in nativeFolder form, while the field shows native separators.
    m_folder = nativeFolder(folder);
    m_path->setText(QDir::toNativeSeparators(m_folder));
    const QString withSeparator = withTrailingSeparator(m_folder);
    // Only the presence of the header file decides whether the notice shows.
    if (!QFileInfo(withSeparator + BaseFiles::HeaderFile).exists()) {
        m_name->clear();
        m_owner->clear();
        m_noBase->show();
        return;
    }
    // The notice is hidden before reading, so a header that exists but cannot be read shows
    // neither the notice nor new labels.
    m_noBase->hide();
    BaseHeader header;
    if (!readHeaderFile(withSeparator + BaseFiles::HeaderFile, &header))
        return; // unreadable: the labels keep what they showed
    m_name->setText(storedText(header.name.view()));
    m_owner->setText(storedText(header.owner.view()));
}

void frmSelectFolder::setCreateEnabled(bool enabled)
{
    m_create->setEnabled(enabled);
}

void frmSelectFolder::cmdVytvorit()
{
    const std::optional<QString> answer = m_dialogs.input(QStringLiteral("Napište prosím jméno nové složky"),
                                                          QStringLiteral("Nová složka"),
                                                          QStringLiteral("Moje knihovna"));
    // A cancelled or empty answer does nothing.
    if (!answer || answer->isEmpty())
        return;
    // Only a plain name is created inside the current folder.
    const bool plainName = !answer->contains(u'/') && !answer->contains(u'\\') && *answer != QStringLiteral(".")
        && *answer != QStringLiteral("..");
    // mkdir also fails when the name already exists, and that case gets the same error.
    if (!plainName || !QDir(m_folder).mkdir(*answer)) {
        m_dialogs.message(QStringLiteral("Při vytváření složky došlo k chybě!"), QStringLiteral("Chyba"),
                          DialogService::Icon::Error, DialogService::Buttons::Ok);
        return;
    }
    // The folder just made is the one the user wants.
    setCurrentFolder(QDir(m_folder).filePath(*answer));
}

bool frmSelectFolder::takeTypedFolder()
{
    // An empty field keeps the current folder and lets OK go on.
    const QString typed = m_path->text().trimmed();
    if (typed.isEmpty())
        return true;
    // A relative path would depend on where the program was started.
    const QString folder = nativeFolder(QDir::isAbsolutePath(QDir::fromNativeSeparators(typed))
                                            ? typed
                                            : QDir(m_folder).filePath(typed));
    // Relative text is resolved against the current folder. For example, "knihy/nova" typed in
    // "/home/u" gives "/home/u/knihy/nova".
    if (folder == m_folder)
        return true;
    const QFileInfo info(folder);
    // An existing folder is simply selected.
    if (info.isDir()) {
        setCurrentFolder(folder);
        return true;
    }
    const QString shown = QDir::toNativeSeparators(folder);
    // A file in the way, or a dialog with folder creation turned off, gets only an error, and OK
    // is refused.
    if (info.exists() || !m_create->isEnabled()) {
        m_dialogs.message(QStringLiteral("Složka „%1“ neexistuje.").arg(shown), QStringLiteral("Chyba"),
                          DialogService::Icon::Error, DialogService::Buttons::Ok);
        return false;
    }
    if (m_dialogs.message(QStringLiteral("Složka „%1“ neexistuje. Vytvořit ji?").arg(shown),
                          QStringLiteral("Nová složka"), DialogService::Icon::Question, DialogService::Buttons::YesNo)
        != DialogService::Answer::Yes)
        return false;
    // mkpath also creates any missing parent folders.
    if (!QDir().mkpath(folder)) {
        m_dialogs.message(QStringLiteral("Při vytváření složky došlo k chybě!"), QStringLiteral("Chyba"),
                          DialogService::Icon::Error, DialogService::Buttons::Ok);
        return false;
    }
    setCurrentFolder(folder);
    return true;
}

void frmSelectFolder::cmdOk()
{
    // A refused typed path keeps the dialog open, and m_result stays as it was.
    if (!takeTypedFolder())
        return;
    // m_result is set before the dialog is hidden and finished.
    m_result = 1;
    hide();
    done(QDialog::Accepted);
}

void frmSelectFolder::cmdZrusit()
{
    m_result = -1;
    hide();
    done(QDialog::Rejected);
}

void frmSelectFolder::keyPressEvent(QKeyEvent *event)
{
    // Enter means OK (the default button); Escape means nothing.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmSelectFolder::closeEvent(QCloseEvent *event)
{
    // Left only through its own buttons.
    event->ignore();
}
