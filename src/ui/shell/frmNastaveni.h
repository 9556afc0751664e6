#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QSpinBox;
class Shell;

// The options dialog: the default base, the five options and whether
// the splash shows at start.
class frmNastaveni final : public QDialog {
    Q_OBJECT

public:
    explicit frmNastaveni(Shell &shell, QWidget *parent = nullptr);
    ~frmNastaveni() override;

    void cmdNalistuj();
    void cmdOk();
    void cmdZrusit();

    // The size it was drawn with; the least it is shown with.
    static QSize intendedSize();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Shell &m_shell;
    QLineEdit *m_loadBase = nullptr;
    QCheckBox *m_askDelete = nullptr;
    QCheckBox *m_autoSave = nullptr;
    QCheckBox *m_autoClose = nullptr;
    QCheckBox *m_rememberShown = nullptr;
    QCheckBox *m_rememberPlaces = nullptr;
    QCheckBox *m_showSplash = nullptr;
    QCheckBox *m_overdueAtDayStart = nullptr;
    QSpinBox *m_backups = nullptr;
    QSpinBox *m_backupDays = nullptr;
    QSpinBox *m_backupWeeks = nullptr;
    QSpinBox *m_backupMonths = nullptr;
};
