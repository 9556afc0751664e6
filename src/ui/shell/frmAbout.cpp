/*
 * Builds the non-modal about dialog: a logo, the product name at double size, the version and a
 * description, above a two-tab bar. The tabs switch between a terms panel and a contact panel that
 * holds the support address. Both panels sit in the layout at once and showPanel keeps only one
 * visible, so the dialog is sized to fit either; the close button hides the dialog rather than
 * destroying it.
 */
#include "ui/shell/frmAbout.h"

#include "core/storage/StorageMessages.h"
#include "ui/shell/AppVersion.h"
#include "ui/shell/DialogFit.h"
#include "ui/shell/ScreenMetrics.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// A word-wrapped label in a sunken frame, whose text the mouse can select but not edit; it is used
// for both tab panels.
QWidget *textPanel(const QString &text, const char *name, QWidget *parent)
{
    auto *panel = new QLabel(text, parent);
    panel->setObjectName(QLatin1String(name));
    panel->setWordWrap(true);
    panel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    panel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setMargin(8);
    return panel;
}

} // namespace

frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("O aplikaci „Svazkovna“"));
    setModal(false);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgLogo"));
    picture->setPixmap(QIcon(QStringLiteral(":/icons/about.svg")).pixmap(96, 96));
    auto *product = new QLabel(QStringLiteral("Svazkovna"), this);
    product->setObjectName(QStringLiteral("lblProdukt"));
    QFont big = product->font();
    // Twice the label's own point size, so the heading scales with the system font.
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    product->setFont(big);
    auto *version = new QLabel(AppVersion::text(), this);
    version->setObjectName(QStringLiteral("lblVerze"));
    auto *description = new QLabel(
        QStringLiteral("Katalog domácí knihovny: knihy, které vlastníte nebo jste přečetli, a jejich autoři."), this);
    description->setWordWrap(true);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tabPlochy"));
    m_tabs->addTab(QStringLiteral("Podmínky použití"));
    m_tabs->addTab(QStringLiteral("Kontakt"));

    m_panels[0] = textPanel(
        QStringLiteral("Svazkovna je program pro evidenci domácí knihovny. Vede seznam knih s jejich údaji "
                       "(název, autor, vydavatelství, žánr, ISBN, poznámky, obálky a další), databázi autorů, "
                       "umí v knihách vyhledávat, filtrovat je a vyvážet do stránky HTML nebo do sešitu Excelu.\n\n"
                       "Program smíte zdarma používat, kopírovat a šířit, a to jen celý a beze změn. Je poskytován "
                       "tak, jak je, bez jakékoli záruky; autor neodpovídá za škody způsobené jeho používáním, "
                       "ani za ztrátu dat. Své databáze si proto pravidelně zálohujte."),
        "picPlocha0", this);
    m_panels[1] = textPanel(
        QStringLiteral("Máte-li dotaz, námět nebo jste narazili na chybu, napište nám:\n\n%1\n\n"
                       "Pomůžeme i se zachráněním dat z poškozené databáze nebo s převodem databáze ze "
                       "starší verze programu.")
            .arg(StorageMessages::SupportAddress),
        "picPlocha1", this);

    auto *close = new QPushButton(QStringLiteral("&Zavřít"), this);
    close->setObjectName(QStringLiteral("cmdOK"));
    close->setDefault(true);

    auto *heading = new QVBoxLayout;
    heading->addWidget(product);
    heading->addWidget(version);
    heading->addWidget(description);
    heading->addStretch(1);
    auto *top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addLayout(heading, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_tabs);
    layout->addWidget(m_panels[0], 1);
    layout->addWidget(m_panels[1], 1);
    layout->addWidget(close, 0, Qt::AlignRight);

    // Grown where the texts need more than the intended size.
    DialogFit::fit(*this, {ScreenMetrics::toPixels(7200), ScreenMetrics::toPixels(5400)});
    const QSize screen = ScreenMetrics::screenSize();
    // The dialog is centred using its fitted size, so this move has to come after fit().
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);

    // tabBarClicked also fires for the tab that is already current, which currentChanged does not.
    // It passes -1 for a click beside the tabs, which showPanel ignores.
    connect(m_tabs, &QTabBar::tabBarClicked, this, &frmAbout::showPanel);
    connect(m_tabs, &QTabBar::currentChanged, this, &frmAbout::showPanel);
    // Hiding keeps the dialog and its current tab for the next time it is shown.
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    // Starts on the terms panel; without this call both panels would be visible.
    showPanel(0);
}

frmAbout::~frmAbout() = default;

void frmAbout::showPanel(int tab)
{
    // An index outside the two panels, such as -1, changes nothing.
    if (tab < 0 || tab >= int(m_panels.size()))
        return;
    for (QWidget *panel : m_panels)
        panel->hide();
    m_panels[std::size_t(tab)]->show();
}
