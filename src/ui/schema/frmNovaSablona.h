#pragma once

#include <QDialog>
#include <QVector>

class ItemPicker;
class QLineEdit;
class Shell;

// The template editor: a template's name and its items, written as a
// template file of the templates folder when OK is pressed.
class frmNovaSablona final : public QDialog {
    Q_OBJECT

public:
    explicit frmNovaSablona(Shell &shell, QWidget *parent = nullptr);
    ~frmNovaSablona() override;

    // The template being edited; a new one starts with no items.
    void setTemplate(const QString &name, const QVector<qint32> &items);

    void cmdOk();
    void cmdStorno();

    QLineEdit *nameBox() const { return m_name; }
    ItemPicker *picker() const { return m_picker; }

private:
    Shell &m_shell;
    QLineEdit *m_name = nullptr;
    ItemPicker *m_picker = nullptr;
};
