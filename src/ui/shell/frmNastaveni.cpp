/*
 * Builds the options dialog from two sources: the check boxes start from the AppOptions held in
 * the shell's state, while the default base path, the splash and overdue flags and the backup
 * counts come from the settings store. Nothing is written while the dialog is open. cmdOk copies
 * every control back into the same places and then calls the session's SaveSettings. cmdZrusit
 * only rejects. The dialog is fitted to intendedSize after construction, before each show and
 * after font or style changes.
 */
#include "ui/shell/frmNastaveni.h"

#include "core/settings/BackupSettings.h"
#include "core/settings/SettingsStore.h"
#include "core/storage/AppState.h"
#include "core/storage/BaseFolder.h"
#include "ui/shell/DialogFit.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/FrameOperations.h"
#include "ui/shell/ScreenMetrics.h"
#include "ui/shell/SessionSettings.h"
#include "ui/shell/Shell.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A check box with its caption, object name and starting state, parented so it is destroyed with
// its frame.
QCheckBox *checkBox(const QString &text, const char *name, bool checked, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(checked);
    return box;
}

} // namespace

frmNastaveni::frmNastaveni(Shell &shell, QWidget *parent) : QDialog(parent), m_shell(shell)
{
    setObjectName(QStringLiteral("frmNastaveni"));
    setWindowTitle(QStringLiteral("Možnosti"));
    setModal(true);
    const AppOptions &options = shell.state().options;

    auto *baseFrame = new QGroupBox(QStringLiteral("Při startu nahrát tuto databázi"), this);
    m_loadBase = new QLineEdit(shell.settings().text(SettingsStore::Key::LoadBase), baseFrame);
    m_loadBase->setObjectName(QStringLiteral("txtLoadBase"));
    auto *browse = new QToolButton(baseFrame);
    browse->setObjectName(QStringLiteral("cmdNalistuj"));
    browse->setIcon(QIcon(QStringLiteral(":/icons/browse.svg")));
    browse->setToolTip(QStringLiteral("Vybrat složku s databází"));
    auto *baseLayout = new QHBoxLayout(baseFrame);
    baseLayout->addWidget(m_loadBase, 1);
    baseLayout->addWidget(browse);

    auto *autoFrame = new QGroupBox(QStringLiteral("Upozornění a ostatní automatika"), this);
    // Ticked only when NoQuery holds exactly 1; cmdOk writes every box back as 1 or 0, so any
    // other stored value reads as unticked and becomes 0 on OK.
    m_askDelete = checkBox(QStringLiteral("&Dotazovat se před smazáním"), "chkDotazSmazat", options.NoQuery == 1,
                           autoFrame);
    m_autoSave = checkBox(QStringLiteral("&Automaticky ukládat při ukončení programu"), "chkAutoUkladat",
                          options.AutoSave == 1, autoFrame);
    m_autoClose = checkBox(QStringLiteral("Automaticky uza&vírat „PopUp“ okna – okna výběru atd."), "chkAutoClose",
                           options.AutoClose == 1, autoFrame);
    auto *autoLayout = new QVBoxLayout(autoFrame);
    autoLayout->addWidget(m_askDelete);
    autoLayout->addWidget(m_autoSave);
    autoLayout->addWidget(m_autoClose);
    // How many generations of the base files the saves keep in "Zálohy":
    // the newest ones, and the newest one of each of the latest days, weeks
    // and months.
    auto *backupsFrame = new QGroupBox(QStringLiteral("Zálohy při ukládání"), this);
    auto *backupsLayout = new QGridLayout(backupsFrame);
    // The four counts are read in the order last, daily, weekly, monthly, and cmdOk writes them
    // back in the same order.
    const BackupKeeping keeping = BackupSettings::read(shell.settings());
    // Each call adds a label and spin box on the next free grid row, so the rows appear in call
    // order; every count is limited to 0 through BackupKeeping::MaxCount.
    const auto countRow = [&](const QString &text, const char *name, int value) {
        auto *label = new QLabel(text, backupsFrame);
        auto *count = new QSpinBox(backupsFrame);
        count->setObjectName(QLatin1String(name));
        count->setRange(0, BackupKeeping::MaxCount);
        count->setValue(value);
        label->setBuddy(count);
        const int row = backupsLayout->rowCount();
        backupsLayout->addWidget(label, row, 0);
        backupsLayout->addWidget(count, row, 1);
        return count;
    };
    m_backups = countRow(QStringLiteral("Uchovávat zálohy při ukládání (0 = nezálohovat):"), "txtPocetZaloh",
                         keeping.last);
    m_backupDays = countRow(QStringLiteral("Navíc po jedné záloze z posledních dnů:"), "txtZalohyDny", keeping.daily);
    m_backupWeeks = countRow(QStringLiteral("Navíc po jedné záloze z posledních týdnů:"), "txtZalohyTydny",
                             keeping.weekly);
    m_backupMonths = countRow(QStringLiteral("Navíc po jedné záloze z posledních měsíců:"), "txtZalohyMesice",
                              keeping.monthly);
    backupsLayout->setColumnStretch(0, 1);
    // The period counts are editable only while at least one backup is kept. Setting the first box
    // to 0 greys out the other three but keeps their values, and cmdOk still writes them.
    const auto enablePeriods = [this] {
        for (QSpinBox *count : {m_backupDays, m_backupWeeks, m_backupMonths})
            count->setEnabled(m_backups->value() > 0);
    };
    connect(m_backups, &QSpinBox::valueChanged, this, enablePeriods);
    // Run once so that the starting state matches the stored count before any change.
    enablePeriods();

    auto *windowsFrame = new QGroupBox(QStringLiteral("Práce s okny"), this);
    m_rememberShown = checkBox(QStringLiteral("&Pamatovat si zobrazení oken"), "chkZobrazeniOken",
                               options.Zobrazeni == 1, windowsFrame);
    m_rememberPlaces = checkBox(QStringLiteral("Pamatovat si pozi&ce oken"), "chkPoziceOken", options.Pozice == 1,
                                windowsFrame);
    auto *windowsLayout = new QVBoxLayout(windowsFrame);
    windowsLayout->addWidget(m_rememberShown);
    windowsLayout->addWidget(m_rememberPlaces);
    m_showSplash = checkBox(QStringLiteral("Zobrazovat úvodní o&brazovku"), "chkUvodniObrazovka",
                            shell.settings().flag(SettingsStore::Key::Splash), windowsFrame);
    windowsLayout->addWidget(m_showSplash);
    m_overdueAtDayStart = checkBox(QStringLiteral("Výpůjčky po &termínu ukázat při prvním otevření dne"),
                                   "chkPoTerminu", shell.settings().flag(SettingsStore::Key::OverdueAtDayStart),
                                   windowsFrame);
    windowsLayout->addWidget(m_overdueAtDayStart);

    auto *cancel = new QPushButton(QStringLiteral("&Zrušit"), this);
    cancel->setObjectName(QStringLiteral("cmdZrusit"));
    // Only OK answers Enter; Cancel and the ISBN button never become the default when they have
    // focus.
    cancel->setAutoDefault(false);
    auto *ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("cmdOk"));
    ok->setDefault(true);
    auto *sources = new QPushButton(QStringLiteral("Zdroje &ISBN…"), this);
    sources->setObjectName(QStringLiteral("cmdZdrojeIsbn"));
    sources->setAutoDefault(false);
    // The sources dialog is opened over this one through the shell's frame; its result is not used
    // here.
    connect(sources, &QPushButton::clicked, this, [this] { m_shell.frame().showLookupSources(this); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(sources);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(baseFrame);
    layout->addWidget(autoFrame);
    layout->addWidget(backupsFrame);
    layout->addWidget(windowsFrame);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // The fit runs only after every widget is in the layout.
    DialogFit::fit(*this, intendedSize());

    connect(browse, &QToolButton::clicked, this, &frmNastaveni::cmdNalistuj);
    connect(ok, &QPushButton::clicked, this, &frmNastaveni::cmdOk);
    connect(cancel, &QPushButton::clicked, this, &frmNastaveni::cmdZrusit);
}

frmNastaveni::~frmNastaveni() = default;

QSize frmNastaveni::intendedSize()
{
    // The drawn size is turned into pixels on each call, so every fit uses the current screen
    // metrics.
    return {ScreenMetrics::toPixels(7110), ScreenMetrics::toPixels(4320)};
}

void frmNastaveni::showEvent(QShowEvent *event)
{
    DialogFit::fit(*this, intendedSize());
    QDialog::showEvent(event);
}

void frmNastaveni::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // A font or style change alters the widgets' size hints, so the dialog is fitted again after
    // the base class has handled the event.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        DialogFit::fit(*this, intendedSize());
}

void frmNastaveni::cmdNalistuj()
{
    DialogService &dialogs = m_shell.dialogs();
    // A declined choice returns no value and leaves both the field and the folder dialog as they
    // were.
    const std::optional<QString> chosen = dialogs.chooseFolder(QStringLiteral("Prosím vyberte složku s databází"), false);
    if (!chosen)
        return;
    // A folder is kept only when it is writable and holds a base; the field then shows it with a
    // trailing separator.
    if (TestFolderWritable(*chosen)) {
        const QString folder = withTrailingSeparator(*chosen);
        m_loadBase->setText(folder);
        if (holdsBase(folder)) {
            dialogs.discardFolderDialog();
            return;
        }
    }
    // If either check fails, the field is emptied, even when it showed a usable base before, and
    // the notice is shown.
    m_loadBase->clear();
    dialogs.message(QStringLiteral("Vybraná složka neobsahuje databázi program 'Svazkovna'"), QStringLiteral("Chyba"),
                    DialogService::Icon::Information, DialogService::Buttons::Ok);
    dialogs.discardFolderDialog();
}

void frmNastaveni::cmdOk()
{
    // A path typed by hand is kept as typed; the next start-up checks it.
    m_shell.settings().setText(SettingsStore::Key::LoadBase, m_loadBase->text());
    // The options are changed in place in the shell's state, not in a copy.
    AppOptions &options = m_shell.state().options;
    options.NoQuery = m_askDelete->isChecked() ? 1 : 0;
    options.AutoSave = m_autoSave->isChecked() ? 1 : 0;
    options.AutoClose = m_autoClose->isChecked() ? 1 : 0;
    options.Zobrazeni = m_rememberShown->isChecked() ? 1 : 0;
    options.Pozice = m_rememberPlaces->isChecked() ? 1 : 0;
    m_shell.settings().setFlag(SettingsStore::Key::Splash, m_showSplash->isChecked());
    m_shell.settings().setFlag(SettingsStore::Key::OverdueAtDayStart, m_overdueAtDayStart->isChecked());
    BackupSettings::write(m_shell.settings(), {m_backups->value(), m_backupDays->value(), m_backupWeeks->value(),
                                               m_backupMonths->value()});
    // SaveSettings runs only after every value has been set, and the dialog then closes as
    // accepted.
    m_shell.session().SaveSettings();
    accept();
}

void frmNastaveni::cmdZrusit()
{
    // Nothing typed, ticked or counted is kept, because only cmdOk writes the state and the store.
    reject();
}
