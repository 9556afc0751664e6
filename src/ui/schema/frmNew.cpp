/*
 * Builds the two-page new-base wizard and carries out its steps. Page one lists the templates
 * loaded from the templates folder and shows the selected one's items. From there the user can
 * create, edit or delete templates in a frmNovaSablona run through m_runEditor, or switch to
 * import mode. Page two takes the name, owner and folder, and cmdHotovo then checks or creates the
 * folder, writes the header, runs OlderBaseImport in import mode, writes the items file and asks
 * the shell to open the folder. m_templates and the list rows share indices, so every reload
 * refills both together.
 */
#include "ui/schema/frmNew.h"

#include "core/items/ItemNames.h"
#include "core/schema/BaseCreator.h"
#include "core/schema/SchemaMessages.h"
#include "core/settings/SettingsStore.h"
#include "core/storage/AppState.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/StorageMessages.h"
#include "ui/schema/OlderBaseImport.h"
#include "ui/schema/SchemaMessageBox.h"
#include "ui/schema/frmNovaSablona.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/Shell.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Auto-default is turned off, so only the button that showPage marks as default answers Enter; a
// tooltip is set only when one is given.
QPushButton *button(const QString &caption, const char *name, QWidget *parent, const QString &toolTip = {})
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    if (!toolTip.isEmpty())
        b->setToolTip(toolTip);
    return b;
}

// Word wrap lets the long texts break within the page width.
QLabel *label(const QString &text, const char *name, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    return l;
}

} // namespace

// Until setEditorRunner replaces it, the editor is run by a blocking exec().
frmNew::frmNew(Shell &shell, QWidget *parent)
    : QDialog(parent), m_shell(shell), m_runEditor([](frmNovaSablona &editor) { editor.exec(); })
{
    setObjectName(QStringLiteral("frmNew"));
    setWindowTitle(QStringLiteral("Nová databáze"));
    // Not modal, so other windows of the program stay usable while the wizard is open.
    setModal(false);

    m_templatePage = buildTemplatePage();
    m_detailsPage = buildDetailsPage();
    // Both pages lie in the same place; one is shown at a time.
    auto *layout = new QGridLayout(this);
    layout->addWidget(m_templatePage, 0, 0);
    layout->addWidget(m_detailsPage, 0, 0);
    resize(600, 400);

    // Starts on page one. LoadTemplates runs last because it needs m_templateList and m_itemList,
    // which the page builders create.
    showPage(false);
    LoadTemplates();
}

frmNew::~frmNew() = default;

QWidget *frmNew::buildTemplatePage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("picSablona"));

    auto *intro = label(QStringLiteral("Vyberte si prosím šablonu databáze, nebo pomocí tlačítka „Vytvořit“ vytvořte "
                                       "novou. Databázi můžete také vytvořit získáním - importem - souboru ze "
                                       "starších verzí programu („Tomarium“)..."),
                        "Label1", page);

    m_templateList = new QListWidget(page);
    m_templateList->setObjectName(QStringLiteral("lstSeznamSablon"));
    // An icon grid with fixed entry positions that reflows when the list is resized.
    m_templateList->setViewMode(QListView::IconMode);
    m_templateList->setIconSize({32, 32});
    m_templateList->setResizeMode(QListView::Adjust);
    m_templateList->setMovement(QListView::Static);
    m_templateList->setWordWrap(true);
    // The filter sits on the viewport, not on the list, because mouse presses on the entries go to
    // the viewport; see eventFilter.
    m_templateList->viewport()->installEventFilter(this);
    // Each selection change refills the items panel; a double click acts like the OK button.
    connect(m_templateList, &QListWidget::itemSelectionChanged, this, &frmNew::showTemplateItems);
    connect(m_templateList, &QListWidget::itemDoubleClicked, this, &frmNew::cmdOk);

    auto *frame = new QGroupBox(QStringLiteral("Vlastnosti"), page);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *itemsLabel = label(QStringLiteral("Obsažené položky:"), "Label2", frame);
    m_itemList = new QListWidget(frame);
    m_itemList->setObjectName(QStringLiteral("lstVypis"));
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(itemsLabel);
    frameLayout->addWidget(m_itemList, 1);

    // The context menu is owned by the dialog and popped up from eventFilter on a right click;
    // updateMenu enables or disables its Edit and Delete entries.
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("mnuMain"));
    QAction *menuNew = m_menu->addAction(QStringLiteral("&Nová šablona"));
    menuNew->setObjectName(QStringLiteral("mnuNovaSablona"));
    m_menuEdit = m_menu->addAction(QStringLiteral("&Upravit šablonu"));
    m_menuEdit->setObjectName(QStringLiteral("mnuUpravitSablonu"));
    m_menu->addSeparator();
    m_menuDelete = m_menu->addAction(QStringLiteral("&Smazat šablonu"));
    m_menuDelete->setObjectName(QStringLiteral("mnuSmazatSablonu"));
    connect(menuNew, &QAction::triggered, this, &frmNew::cmdVytvorit);
    connect(m_menuEdit, &QAction::triggered, this, &frmNew::cmdUpravit);
    connect(m_menuDelete, &QAction::triggered, this, &frmNew::cmdSmazat);

    auto *import = button(QStringLiteral("Databáze &importem..."), "cmbImport", page,
                          QStringLiteral("Vytvoří databázi importem ze starší verze programu „Tomarium“"));
    auto *edit = button(QStringLiteral("&Upravit"), "Command4", page, QStringLiteral("Upraví vybranou šablonu"));
    auto *create = button(QStringLiteral("&Vytvořit"), "Command3", page, QStringLiteral("Vytvoří novou šablonu"));
    auto *cancel = button(QStringLiteral("&Storno"), "Command2", page);
    // Kept as a member so that showPage can make it the default button of page one.
    m_ok = button(QStringLiteral("&Ok"), "Command1", page);
    connect(import, &QPushButton::clicked, this, &frmNew::cmbImport);
    connect(edit, &QPushButton::clicked, this, &frmNew::cmdUpravit);
    connect(create, &QPushButton::clicked, this, &frmNew::cmdVytvorit);
    connect(cancel, &QPushButton::clicked, this, &frmNew::cmdStorno);
    connect(m_ok, &QPushButton::clicked, this, &frmNew::cmdOk);

    auto *lists = new QHBoxLayout;
    // The template list takes three parts of the width and the properties frame takes two.
    lists->addWidget(m_templateList, 3);
    lists->addWidget(frame, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(import);
    buttons->addStretch(1);
    buttons->addWidget(edit);
    buttons->addWidget(create);
    buttons->addSpacing(12);
    buttons->addWidget(cancel);
    buttons->addWidget(m_ok);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(intro);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
    return page;
}

QWidget *frmNew::buildDetailsPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("picUpresneni"));

    // Shown only by cmbImport and hidden again by cmdZpet, so it marks import mode on page two.
    m_importNotice = label(QStringLiteral("Databáze bude vytvořena importem ze starší verze..."), "lblImport", page);
    QFont bold = m_importNotice->font();
    bold.setBold(true);
    m_importNotice->setFont(bold);
    m_importNotice->hide();

    auto *nameLabel = label(QStringLiteral("Zde prosím napište jméno databáze:"), "lblJmeno", page);
    // The name and owner fields start with default texts; the folder field starts empty, and
    // cmdHotovo refuses an empty one.
    m_name = new QLineEdit(SchemaMessages::NewBaseName, page);
    m_name->setObjectName(QStringLiteral("txtJmenoDatabaze"));
    auto *ownerLabel = label(QStringLiteral("Zde uveďte vlastníka databáze (Vaše jméno):"), "Label6", page);
    m_owner = new QLineEdit(SchemaMessages::NewBaseOwner, page);
    m_owner->setObjectName(QStringLiteral("txtVlastnik"));
    auto *folderLabel = label(QStringLiteral("Zde prosím vyberte složku, ve které budou soubory databáze uloženy "
                                             "(jedná se o více souborů):"),
                              "Label3", page);
    m_folder = new QLineEdit(page);
    m_folder->setObjectName(QStringLiteral("txtSlozka"));
    auto *browse = button(QStringLiteral("&Nalistovat"), "Command5", page);
    connect(browse, &QPushButton::clicked, this, &frmNew::cmdNalistovat);

    auto *frame = new QGroupBox(QStringLiteral("Upřesňující nastavení"), page);
    frame->setObjectName(QStringLiteral("Frame2"));
    // When ticked at creation, the new folder is stored under SettingsStore::Key::LoadBase.
    m_default = new QCheckBox(QStringLiteral("Nastavit tuto databázi jako &výchozí"), frame);
    m_default->setObjectName(QStringLiteral("chkVychozi"));
    m_default->setToolTip(QStringLiteral("Nastaví tuto databázi jako výchozí. To znamená, že se otevře vždy při "
                                         "startu programu"));
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(m_default);

    auto *back = button(QStringLiteral("&Zpět"), "cmdZpet", page);
    m_done = button(QStringLiteral("&Hotovo"), "cmdHotovo", page);
    connect(back, &QPushButton::clicked, this, &frmNew::cmdZpet);
    connect(m_done, &QPushButton::clicked, this, &frmNew::cmdHotovo);

    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(back);
    buttons->addWidget(m_done);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_importNotice);
    layout->addWidget(nameLabel);
    layout->addWidget(m_name);
    layout->addWidget(ownerLabel);
    layout->addWidget(m_owner);
    layout->addWidget(folderLabel);
    layout->addLayout(folderRow);
    layout->addWidget(frame);
    layout->addStretch(1);
    layout->addLayout(buttons);
    return page;
}

void frmNew::showPage(bool second)
{
    // Both pages stay in the layout and only their visibility changes, so typed fields keep their
    // text when the user goes back and forth.
    m_templatePage->setVisible(!second);
    m_detailsPage->setVisible(second);
    // Enter presses the shown page's forward button.
    m_ok->setDefault(!second);
    m_done->setDefault(second);
}

bool frmNew::onSecondPage() const
{
    // isHidden rather than isVisible: the answer holds even before the dialog itself is shown,
    // when isVisible would be false for both pages.
    return !m_detailsPage->isHidden();
}

// Returns the current row only when it is in range for m_templates and actually selected; a
// current row without a selection gives -1. Example: with three templates and row 1 selected the
// result is 1; with an empty list currentRow is -1, so the result is -1.
int frmNew::selectedTemplate() const
{
    const int row = m_templateList->currentRow();
    if (row < 0 || row >= m_templates.size() || !m_templateList->item(row)->isSelected())
        return -1;
    return row;
}

void frmNew::LoadTemplates()
{
    // Both lists are cleared first, so entries or items of a deleted template never remain.
    m_templateList->clear();
    m_itemList->clear();
    m_templates = TemplateStore(m_shell.state().TemplatesFolder).load();
    const QIcon icon(QStringLiteral(":/icons/template.svg"));
    for (const Template &entry : std::as_const(m_templates))
        m_templateList->addItem(new QListWidgetItem(icon, entry.name));
    // Selecting row 0 fires a selection change; the explicit call below still empties the items
    // panel when there are no templates.
    if (!m_templates.isEmpty())
        m_templateList->setCurrentRow(0);
    showTemplateItems();
}

// Lists the selected template's item numbers by their names from ItemNames; with no selection the
// panel stays empty.
void frmNew::showTemplateItems()
{
    m_itemList->clear();
    const int row = selectedTemplate();
    if (row < 0)
        return;
    for (qint32 item : m_templates[row].items)
        m_itemList->addItem(ItemNames().value(item));
}

void frmNew::updateMenu()
{
    // Enabled whenever the list has any entry, even with none selected; the slots then do nothing
    // because selectedTemplate returns -1.
    const bool any = m_templateList->count() > 0;
    m_menuEdit->setEnabled(any);
    m_menuDelete->setEnabled(any);
}

bool frmNew::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_templateList->viewport() && event->type() == QEvent::MouseButtonPress) {
        // Runs on every press on the list's entries, so the menu state is current before any
        // popup.
        updateMenu();
        const auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::RightButton) {
            // The list selects the entry under the pointer first, so the
            // menu acts on it.
            const QPoint at = press->globalPosition().toPoint();
            // Queued, so the popup opens only after the list has handled this press; the captured
            // global position keeps the menu at the click point.
            QMetaObject::invokeMethod(this, [this, at] { m_menu->popup(at); }, Qt::QueuedConnection);
        }
    }
    // The base class result is returned, so the press is not swallowed and still reaches the list.
    return QDialog::eventFilter(watched, event);
}

void frmNew::keyPressEvent(QKeyEvent *event)
{
    // On the second page Esc, like Enter, creates the base.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && onSecondPage()) {
        cmdHotovo();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmNew::cmbImport()
{
    // Import mode needs no selected template; it lasts until cmdZpet clears it.
    m_importMode = true;
    m_importNotice->show();
    showPage(true);
}

void frmNew::runEditor(const QString &caption, const QString &name, const QVector<qint32> &items)
{
    // The editor lives on the stack for this call only.
    frmNovaSablona editor(m_shell, this);
    editor.setWindowTitle(caption);
    editor.setTemplate(name, items);
    m_runEditor(editor);
    // Reloaded whatever the editor's outcome, since its OK may have saved a new template or
    // replaced an existing one.
    LoadTemplates();
}

void frmNew::cmdUpravit()
{
    const int row = selectedTemplate();
    if (row < 0)
        return;
    // A copy, not a reference: runEditor reloads m_templates while it still holds references to
    // this name and these items.
    const Template chosen = m_templates[row];
    runEditor(QStringLiteral("Upravit vybranou šablonu"), chosen.name, chosen.items);
}

void frmNew::cmdVytvorit()
{
    // A new template starts with the default name and no items.
    runEditor(QStringLiteral("Vytvořit novou šablonu"), SchemaMessages::NewTemplateName, {});
}

void frmNew::cmdSmazat()
{
    const int row = selectedTemplate();
    if (row < 0)
        return;
    // No question: the template editor can always make it again.
    TemplateStore(m_shell.state().TemplatesFolder).remove(m_templates[row].name);
    // Reloading puts the list rows and m_templates back in step and selects the first remaining
    // template.
    LoadTemplates();
}

void frmNew::cmdStorno()
{
    close();
}

void frmNew::cmdOk()
{
    // Page two is reached only with a template selected; the import path goes through cmbImport
    // instead.
    if (selectedTemplate() < 0) {
        SchemaMessageBox::show(m_shell.dialogs(), SchemaMessages::noTemplateChosen());
        return;
    }
    showPage(true);
}

void frmNew::cmdZpet()
{
    // Going back always ends import mode, so a later OK leads to a base made from a template.
    m_importMode = false;
    m_importNotice->hide();
    showPage(false);
}

void frmNew::cmdNalistovat()
{
    DialogService &dialogs = m_shell.dialogs();
    const std::optional<QString> chosen = dialogs.chooseFolder(QStringLiteral("Prosím vyberte složku"), true);
    // The folder dialog is discarded whether or not a folder was chosen; cancelling leaves the
    // field unchanged.
    dialogs.discardFolderDialog();
    if (chosen)
        m_folder->setText(*chosen);
}

void frmNew::cmdHotovo()
{
    // Each refusal below returns with the wizard still on page two, so the user can correct the
    // fields and press Hotovo again.
    DialogService &dialogs = m_shell.dialogs();
    if (m_folder->text().isEmpty()) {
        SchemaMessageBox::show(dialogs, SchemaMessages::noFolderGiven());
        return;
    }
    const QString folder = withTrailingSeparator(m_folder->text());
    // The normalised path is written back into the field, and the later steps join file names
    // straight onto it.
    m_folder->setText(folder);
    // False means the user declined to create the folder or creating it failed; offerToCreate has
    // already shown any error.
    if (!offerToCreate(folder))
        return;
    if (BaseCreator::checkFolder(folder) != BaseCreator::FolderCheck::Ready) {
        SchemaMessageBox::show(dialogs, SchemaMessages::folderMissing());
        return;
    }
    // One wrong folder pick must not mix the new base into a user's base.
    if (const QStringList existing = baseFilesIn(folder); !existing.isEmpty()) {
        dialogs.message(StorageMessages::folderHoldsBase(folder, existing), QStringLiteral("Chyba"),
                        DialogService::Icon::Error, DialogService::Buttons::Ok);
        return;
    }
    // A base whose files did not reach the disk must not be reported as made.
    const auto notWritten = [&dialogs] {
        dialogs.message(QStringLiteral("Soubory databáze se do zvolené složky nepodařilo zapsat. Zkuste prosím "
                                       "vybrat jiné umístění."),
                        QStringLiteral("Chyba"), DialogService::Icon::Error, DialogService::Buttons::Ok);
    };
    // The header is written before the import, which expects a folder whose header already exists.
    if (BaseCreator::writeHeaderFile(folder, m_name->text(), m_owner->text()).failed()) {
        notWritten();
        return;
    }
    // Any import result other than Imported (cancel, refusal or program end) stops here without
    // writing the items file.
    if (m_importMode && OlderBaseImport(m_shell).run(folder) != OlderBaseImport::Result::Imported) {
        // The folder held no base before: the header written for the import
        // goes again, so the user can pick the same folder once more.
        QFile::remove(folder + BaseFiles::HeaderFile);
        return;
    }

    const int row = selectedTemplate();
    // With no template selected, as in import mode when nothing was picked on page one, the items
    // file is written with no items.
    const QVector<qint32> items = row >= 0 ? m_templates[row].items : QVector<qint32>();
    if (BaseCreator::writeItemsFile(folder, items).failed()) {
        notWritten();
        return;
    }
    // The new folder is stored as the base to load only after all of its files were written.
    if (m_default->isChecked())
        m_shell.settings().setText(SettingsStore::Key::LoadBase, folder);

    close();
    // The new base is opened at once; without a main bar to open it the
    // user is told it can be opened.
    if (!m_shell.canOpenBaseFolders())
        SchemaMessageBox::show(dialogs, SchemaMessages::baseCreated());
    else
        m_shell.openBaseFolder(folder);
}

bool frmNew::offerToCreate(const QString &folder)
{
    // A typed path must be an absolute one: a relative one would depend on
    // where the program happened to start.
    if (QFileInfo(folder).isDir() || QDir::isRelativePath(QDir::fromNativeSeparators(folder)))
        return true;
    DialogService &dialogs = m_shell.dialogs();
    // Only the question shows the cleaned, native form; mkpath still gets the path as typed.
    const QString shown = QDir::toNativeSeparators(QDir::cleanPath(folder));
    if (dialogs.message(QStringLiteral("Složka „%1“ neexistuje. Vytvořit ji?").arg(shown),
                        QStringLiteral("Nová složka"), DialogService::Icon::Question, DialogService::Buttons::YesNo)
        != DialogService::Answer::Yes)
        return false;
    // mkpath also creates missing parent folders; a No above or a failure here returns false and
    // keeps the wizard on its page.
    if (!QDir().mkpath(folder)) {
        dialogs.message(QStringLiteral("Při vytváření složky došlo k chybě!"), QStringLiteral("Chyba"),
                        DialogService::Icon::Error, DialogService::Buttons::Ok);
        return false;
    }
    return true;
}
