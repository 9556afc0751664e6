#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

class QTextBrowser;

// The program's own help window: shows the manual when no viewer of the
// desktop takes it. Links inside the manual and its pictures work here;
// a link to the web is handed to the desktop.
class frmNapoveda final : public QWidget {
    Q_OBJECT

public:
    explicit frmNapoveda(QWidget *parent = nullptr);
    ~frmNapoveda() override;

    // The manual's file; the window shows its beginning.
    void showManual(const QString &manualFile);
    // How links outside the manual reach the desktop; tests replace it.
    void setUrlOpener(std::function<bool(const QUrl &)> opener) { m_openUrl = std::move(opener); }

    QTextBrowser *browser() const { return m_browser; }

private:
    void followLink(const QUrl &link);

    QTextBrowser *m_browser = nullptr;
    std::function<bool(const QUrl &)> m_openUrl;
};
