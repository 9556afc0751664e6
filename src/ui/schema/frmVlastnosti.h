#pragma once

#include <QDialog>

struct WriteFailure;
class ItemPicker;
class QLineEdit;
class Shell;

// The base properties: the open base's name and owner, its visible items and
// the clearing of its remembered drop-down lists.
class frmVlastnosti final : public QDialog {
    Q_OBJECT

public:
    static constexpr int MaxTextLength = 30;

    explicit frmVlastnosti(Shell &shell, QWidget *parent = nullptr);
    ~frmVlastnosti() override;

    // Takes the values of the open base and clears the changed mark.
    void load();

    void cmdOk();
    void cmdStorno();
    void cmdSmazatSeznamy();

    // Set by every picker command since the dialog was opened.
    bool itemsChanged() const { return m_changed; }
    ItemPicker *picker() const { return m_picker; }

private:
    void reportNotWritten(const QString &fileName, const WriteFailure &failure);

    Shell &m_shell;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_owner = nullptr;
    ItemPicker *m_picker = nullptr;
    bool m_changed = false;
};
