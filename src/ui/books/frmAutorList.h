#pragma once

#include "ui/shell/ToolWindow.h"

#include <QStringList>

class QLineEdit;
class QListView;
class QPushButton;
class QStringListModel;
class Shell;

// The author index: a small pop-up list of the distinct authors of the books,
// in which the user finds an author by the first letters, lists the author's
// books or jumps to the writer's record.
class frmAutorList final : public ToolWindow {
    Q_OBJECT

public:
    frmAutorList(Shell &shell, QWidget *parent = nullptr);
    ~frmAutorList() override;

    // The index, in the order of the author selector (without its
    // all-authors entry).
    void setAuthorNames(const QStringList &names);
    // A new name at its row of the index; the selected author stays selected.
    void insertAuthorName(int row, const QString &name);

    // Typing: selects the first author whose name begins with the text.
    void findAuthor(const QString &typed);
    // Double click: lists the selected author's books in the book list.
    void listAuthorBooks();
    // "&Ukaž autora": the writer's record of the selected author.
    void cmdShowAutor();

    int selectedRow() const; // -1 when none
    QListView *authorList() const { return m_list; }
    QLineEdit *searchBox() const { return m_search; }

protected:
    void layoutContent() override;

private:
    Shell &m_shell;
    QLineEdit *m_search = nullptr;
    QPushButton *m_refresh = nullptr;
    QPushButton *m_show = nullptr;
    QListView *m_list = nullptr;
    QStringListModel *m_model = nullptr;
};
