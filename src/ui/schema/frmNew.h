#pragma once

#include "core/schema/TemplateStore.h"

#include <QDialog>
#include <QVector>

#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class Shell;
class frmNovaSablona;

// The new-base wizard: page one picks a template (and creates, edits and
// deletes templates) or chooses the import of an older base; page two takes
// the new base's name, owner and folder and writes its files. It never opens
// the new base nor touches the open one.
class frmNew final : public QDialog {
    Q_OBJECT

public:
    explicit frmNew(Shell &shell, QWidget *parent = nullptr);
    ~frmNew() override;

    // Fills the template list and the template table from the templates folder.
    void LoadTemplates();

    // Page one.
    void showTemplateItems();
    void cmbImport();
    void cmdUpravit();
    void cmdVytvorit();
    void cmdSmazat();
    void cmdStorno();
    void cmdOk();
    // Page two.
    void cmdZpet();
    void cmdNalistovat();
    void cmdHotovo();

    bool importMode() const { return m_importMode; }
    bool onSecondPage() const;
    const QVector<Template> &templates() const { return m_templates; }

    // How the modal template editor is run; tests fill it in and press its
    // buttons instead of waiting for a user.
    using EditorRunner = std::function<void(frmNovaSablona &editor)>;
    void setEditorRunner(EditorRunner runner) { m_runEditor = std::move(runner); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // A folder typed that does not exist yet, made when the user agrees;
    // false when the wizard stays on its page.
    bool offerToCreate(const QString &folder);
    QWidget *buildTemplatePage();
    QWidget *buildDetailsPage();
    void showPage(bool second);
    int selectedTemplate() const;
    void runEditor(const QString &caption, const QString &name, const QVector<qint32> &items);
    void updateMenu();

    Shell &m_shell;
    QVector<Template> m_templates;
    bool m_importMode = false;
    EditorRunner m_runEditor;

    QWidget *m_templatePage = nullptr;   // picSablona
    QWidget *m_detailsPage = nullptr;    // picUpresneni
    QListWidget *m_templateList = nullptr;
    QListWidget *m_itemList = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_menuEdit = nullptr;
    QAction *m_menuDelete = nullptr;
    QPushButton *m_ok = nullptr;
    QLabel *m_importNotice = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_owner = nullptr;
    QLineEdit *m_folder = nullptr;
    QCheckBox *m_default = nullptr;
    QPushButton *m_done = nullptr;
};
