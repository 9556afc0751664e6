/*
 * Builds the modal template editor: a name field, an ItemPicker for the template's items, and OK
 * and Storno buttons. The caller fills it with setTemplate before running it. cmdOk checks the
 * name, then the chosen items, then saves them through TemplateStore into the templates folder.
 * The dialog is accepted only after a successful save, and any failed step leaves it open with the
 * entries kept.
 */
#include "ui/schema/frmNovaSablona.h"

#include "core/schema/SchemaMessages.h"
#include "core/schema/TemplateStore.h"
#include "core/storage/AppState.h"
#include "ui/schema/ItemPicker.h"
#include "ui/schema/SchemaMessageBox.h"
#include "ui/shell/Shell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmNovaSablona::frmNovaSablona(Shell &shell, QWidget *parent) : QDialog(parent), m_shell(shell)
{
    setObjectName(QStringLiteral("frmNovaSablona"));
    setWindowTitle(QStringLiteral("Nová šablona"));
    // Modal, so the wizard that opened the editor waits until the editor is closed.
    setModal(true);

    auto *nameLabel = new QLabel(QStringLiteral("Jméno šablony:"), this);
    nameLabel->setObjectName(QStringLiteral("Label2"));
    // The default name is shown until setTemplate replaces it.
    m_name = new QLineEdit(SchemaMessages::NewTemplateName, this);
    m_name->setObjectName(QStringLiteral("txtJmenoSablony"));
    m_name->setToolTip(QStringLiteral("Zde napište jméno šablony"));

    m_picker = new ItemPicker(this);

    auto *ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("cmdOk"));
    // OK is the default button, so Enter saves; Storno has auto-default off so it never takes
    // Enter.
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Storno"), this);
    cancel->setObjectName(QStringLiteral("cmdStorno"));
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &frmNovaSablona::cmdOk);
    connect(cancel, &QPushButton::clicked, this, &frmNovaSablona::cmdStorno);

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(m_name, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addWidget(m_picker, 1);
    layout->addLayout(buttons);
    // A fixed-size dialog: the picker's lists keep their room.
    resize(560, 420);
    setFixedSize(size());
}

frmNovaSablona::~frmNovaSablona() = default;

void frmNovaSablona::setTemplate(const QString &name, const QVector<qint32> &items)
{
    m_name->setText(name);
    m_picker->setChosen(items);
}

void frmNovaSablona::cmdOk()
{
    DialogService &dialogs = m_shell.dialogs();
    const QString name = m_name->text();
    // An empty name is refused before the items are checked.
    if (name.isEmpty()) {
        SchemaMessageBox::show(dialogs, SchemaMessages::templateNameEmpty());
        return;
    }
    const QVector<qint32> items = m_picker->chosen();
    // refusal yields a message, worded for a template, when the chosen items are not accepted; an
    // empty result lets the save go on.
    if (const auto refused = ItemPicker::refusal(items, SchemaMessages::Wording::Template)) {
        SchemaMessageBox::show(dialogs, *refused);
        return;
    }
    // An existing template of that name is replaced without a question.
    const TemplateStore store(m_shell.state().TemplatesFolder);
    if (store.save(name, items) != TemplateStore::SaveResult::Saved) {
        SchemaMessageBox::show(dialogs, SchemaMessages::templateNotCreated());
        return;
    }
    // Accepting ends the modal run; the caller then reloads its template list.
    accept();
}

void frmNovaSablona::cmdStorno()
{
    // Closes without saving anything.
    reject();
}
