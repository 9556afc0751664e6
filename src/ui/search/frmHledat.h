#pragma once

#include "core/books/VisibleItemLists.h"
#include "ui/shell/ToolWindow.h"

#include <QVector>

class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class Shell;

// The search window: narrows the book list in place to the books in which
// the typed text stands in one of the ticked items.
class frmHledat final : public ToolWindow {
    Q_OBJECT

public:
    frmHledat(Shell &shell, QWidget *parent = nullptr);
    ~frmHledat() override;

    // Refills the area list (from ApplyVisibleItems); every mark is cleared.
    void setSearchAreas(const QVector<SearchArea> &areas);
    // The ticked items, in the list's order.
    QVector<int> checkedAreas() const;

    // "&Hledat": keeps in the book list only the listed books that match.
    void SearchBookList();

    QLineEdit *textBox() const { return m_text; }
    QTreeWidget *areaList() const { return m_areas; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Shell &m_shell;
    QLineEdit *m_text = nullptr;
    QTreeWidget *m_areas = nullptr;
    QPushButton *m_search = nullptr;
};
