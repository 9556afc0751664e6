#pragma once

#include <QDialog>
#include <QString>

class DialogService;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

// The folder dialog: a root chooser, a box with the folder's path (a path
// typed there is taken; one that does not exist is offered to be created)
// and a folder tree, a panel telling at once whether the folder holds a base
// (and its name and owner), and a button that creates a folder.
class frmSelectFolder final : public QDialog {
    Q_OBJECT

public:
    explicit frmSelectFolder(DialogService &dialogs, QWidget *parent = nullptr);
    ~frmSelectFolder() override;

    // 0 after loading, 1 after OK, -1 after cancel.
    int intNavrat() const { return m_result; }
    // The tree's folder, without a final separator except for a root.
    QString currentFolder() const { return m_folder; }
    // Moves the tree to a folder (switching the root when needed).
    void setCurrentFolder(const QString &folder);
    void setCreateEnabled(bool enabled);

    // The roots offered: the file system's root, the home folder and the
    // mounted volumes.
    static QStringList roots();
    // Sets the tree's root; shows "Zařízení není připraveno..." and keeps the
    // tree as it was when the root cannot be read.
    bool chooseRoot(const QString &root);

    void cmdVytvorit();
    void cmdOk();
    void cmdZrusit();

    // The size it was drawn with; the least it is shown with.
    static QSize intendedSize();
    // Where a fresh dialog starts: the user's documents folder, else the
    // home folder (never the file system's root).
    static QString startFolder();
    QLineEdit *pathBox() const { return m_path; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void applyRoot(const QString &root);
    void folderChanged(const QString &folder);
    // The folder typed into the path box taken, created first when the user
    // agrees; false when the dialog stays open.
    bool takeTypedFolder();

    DialogService &m_dialogs;
    QComboBox *m_drives = nullptr;
    QLineEdit *m_path = nullptr;
    QTreeView *m_tree = nullptr;
    QFileSystemModel *m_model = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_owner = nullptr;
    QLabel *m_noBase = nullptr;
    QPushButton *m_create = nullptr;
    QString m_root;
    QString m_folder;
    int m_result = 0;
};
