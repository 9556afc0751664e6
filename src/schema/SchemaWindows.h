#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class Shell;
class frmNew;
class frmVlastnosti;

// Opens the new-base wizard and the base properties for the main bar: each
// is made afresh when it is opened and raised when it is open already.
class SchemaWindows final : public QObject {
    Q_OBJECT

public:
    // Sets the shell's openers; `mainWindow` becomes the windows' parent.
    SchemaWindows(Shell &shell, QWidget *mainWindow);
    ~SchemaWindows() override;

    void showNewBaseWizard();
    void showBaseProperties();

    frmNew *newBaseWizard() const;
    frmVlastnosti *baseProperties() const;

private:
    Shell &m_shell;
    QPointer<QWidget> m_mainWindow;
    QPointer<frmNew> m_wizard;
    QPointer<frmVlastnosti> m_properties;
};
