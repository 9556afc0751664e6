#pragma once

#include <QVector>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class Shell;
struct RecordsChanged;

// "Duplicity": the books of the open base that are the same book, group by
// group with their books side by side. For the chosen book of a group,
// "Ponechat tuto" deletes the others and "Jsou to výtisky" counts them as
// further copies of it; either is one step of the history. The groups are
// found anew when the window is shown and whenever the records change.
class frmDuplicity final : public QWidget {
    Q_OBJECT

public:
    explicit frmDuplicity(Shell &shell, QWidget *parent = nullptr);

    // Finds the groups of the open base and lists them.
    void refresh();
    const QVector<QVector<int>> &groups() const { return m_groups; }
    QTreeWidget *tree() const { return m_tree; }

    void cmdPonechat();
    void cmdVytisky();

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum class Resolution { KeepOne, JoinAsCopies };
    void resolve(Resolution resolution);
    // The chosen book (a row under a group) and its group's index; -1 when
    // no book row is chosen.
    int chosenBook(int *group) const;
    void followChoice();
    void recordsChanged(const RecordsChanged &change);

    Shell &m_shell;
    QVector<QVector<int>> m_groups;
    QTreeWidget *m_tree = nullptr;
    QLabel *m_summary = nullptr;
    QPushButton *m_keep = nullptr;
    QPushButton *m_copies = nullptr;
    QTimer *m_refreshSoon = nullptr;
};
