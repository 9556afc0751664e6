#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QUrl>

#include <array>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class Shell;
class WindowKeys;
class frmAbout;
class frmDebug;
class frmNapoveda;
class frmSplash;

// The main window: the bar across the top of the screen with the menus,
// the base commands and the toggles of the tool windows. Its start-up is
// the program's start, its closing the program's end.
class frmMain final : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int HeightTwips = 1635;
    static constexpr int ToggleHeightTwips = 375;

    explicit frmMain(Shell &shell, QWidget *parent = nullptr);
    ~frmMain() override;

    // The start-up sequence; false when the program is to end right away
    // (the screen question was declined or the default base is damaged).
    bool startUp();
    // Tests skip the three-second splash; the user's option can only turn
    // it off as well.
    void setSplashEnabled(bool enabled) { m_splashEnabled = enabled; }
    // Where "Otevřít ukázkovou knihovnu" puts its copy (the user's documents); tests replace it.
    void setDocumentsFolder(const QString &folder) { m_documentsFolder = folder; }
    // How the manual is opened (the desktop's default viewer); tests replace it.
    void setUrlOpener(std::function<bool(const QUrl &)> opener) { m_openUrl = std::move(opener); }

    // Base commands.
    void cmdOpenBase();
    // Copies the shipped sample base into the documents folder and opens the copy.
    void openSampleBase();
    void revertBase();
    void saveBase();
    void showOptions();
    // "Obnovit ze zálohy…": the open base's backup generations.
    void showBackups();
    void openManual();
    void showAbout();
    void showDebug();
    void saveMemory();
    // "Zpět" and "Znovu" of the "Úpravy" menu.
    void undoEdit();
    void redoEdit();
    QAction *undoAction() const { return m_undo; }
    QAction *redoAction() const { return m_redo; }

    // Caption, enabled states and the book list's status texts.
    void refresh();
    // "N výpůjček po termínu" in the bar while loans of the open base are overdue.
    QString loanStatus() const;

    // The program ends: the closing steps run once and the window closes.
    void endProgram();
    bool hasEnded() const { return m_ended; }

    QPushButton *toggle(int which) const { return m_toggles[std::size_t(which)]; }
    QTimer *globalTimer() const { return m_timer; }
    frmDebug *debugWindow() const;
    frmAbout *aboutWindow() const;
    // The program's own help window, once the manual was shown in it.
    frmNapoveda *helpWindow() const;

Q_SIGNALS:
    void programEnded();
    // The splash is up; the default base is opened while it shows.
    void splashShown(frmSplash *splash);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildMenus();
    // "Úpravy": "Zpět" and "Znovu" over the edit history, named by its steps.
    void buildEditMenu();
    QWidget *buildHint(QWidget *parent);
    // Opens the base in `folder` (ends with '/'); the open one stays when
    // another program holds the new one.
    void openFolder(const QString &folder);
    // A base another window has just made, opened as "Otevřít" opens one.
    bool openMadeBase(const QString &folder);
    QWidget *buildBar();
    void placeOnScreen();
    // The save question before another base is opened or the program ends;
    // false when the user keeps the open base (and its unsaved edits) after
    // a failed save.
    bool offerToSave(const QString &title);
    // False when the user chose to stay after a failed save: nothing was closed.
    bool runClosingSteps();
    void windowStateChanged(Qt::WindowStates state);
    void toolsOpenFilter();
    void toolsOpenSearch();
    void makeAuthorIndex();
    void showLoanStatus();

    Shell &m_shell;
    QTimer *m_timer = nullptr;
    std::array<QPushButton *, 7> m_toggles{};
    QLabel *m_loanStatus = nullptr;
    QPushButton *m_arrange = nullptr;
    QWidget *m_hint = nullptr;
    QString m_documentsFolder;
    QMenu *m_toolsMenu = nullptr;
    WindowKeys *m_windowKeys = nullptr;
    QAction *m_save = nullptr;
    QAction *m_revert = nullptr;
    QAction *m_restoreBackup = nullptr;
    QAction *m_repair = nullptr;
    QAction *m_importEntry = nullptr;
    QAction *m_propertiesEntry = nullptr;
    QAction *m_propertiesTool = nullptr;
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    QPointer<frmDebug> m_debug;
    QPointer<frmAbout> m_about;
    QPointer<frmNapoveda> m_help;
    std::function<bool(const QUrl &)> m_openUrl;
    bool m_splashEnabled = true;
    bool m_mainMinimized = false;
    bool m_closingDone = false;
    // The options and window places were read from the store: only then are
    // they written back (a start that ended early keeps the stored ones).
    bool m_settingsLoaded = false;
    bool m_ended = false;
};
