/*
 * Shows the manual in a QTextBrowser inside its own top-level window, sized to two thirds of the
 * screen and centred on it. Clicked links are not followed by the browser; followLink resolves
 * each one against the page on view, keeps local .htm or .html targets in the browser and hands
 * every other target to m_openUrl, which defaults to QDesktopServices::openUrl.
 */
#include "ui/shell/frmNapoveda.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

frmNapoveda::frmNapoveda(QWidget *parent)
    : QWidget(parent, Qt::Window), m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("frmNapoveda"));
    setWindowTitle(QStringLiteral("Nápověda"));
    // Closing only hides the window, so the same object and its page can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("txtNapoveda"));
    // Links within the manual are followed here; anything else goes to the desktop.
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &frmNapoveda::followLink);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);

    // Two thirds of the screen, so the manual reads like a page and the
    // program stays visible beside it.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // A 1920 by 1080 area gives 1280 by 720; a 600 by 400 one gives 400 and 266, raised to the
    // floor of 480 by 360.
    resize(std::max(available.width() * 2 / 3, 480), std::max(available.height() * 2 / 3, 360));
    move(available.center() - rect().center());
}

frmNapoveda::~frmNapoveda() = default;

void frmNapoveda::showManual(const QString &manualFile)
{
    m_browser->setSource(QUrl::fromLocalFile(manualFile), QTextDocument::HtmlResource);
}

void frmNapoveda::followLink(const QUrl &link)
{
    // Resolving against the current source lets relative links, such as a sibling page or an
    // anchor, land beside the page on view.
    const QUrl target = m_browser->source().resolved(link);
    const QString suffix = QFileInfo(target.path()).suffix().toLower();
    // The suffix is lower-cased, so .HTM stays here as well; a local file of any other type goes
    // to the opener.
    if (target.isLocalFile() && (suffix == u"htm" || suffix == u"html")) {
        m_browser->setSource(target, QTextDocument::HtmlResource);
        return;
    }
    m_openUrl(target);
}
