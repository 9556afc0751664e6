#pragma once

#include "core/books/VisibleItemLists.h"
#include "ui/shell/ToolWindow.h"

#include <QTimer>
#include <QVector>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class Shell;

// The search window: narrows the book list in place to the books in which
// the typed text stands in one of the ticked items (titles and authors when
// none is ticked). The list follows the text as it is typed, a short pause
// after the last key; "Hledat" narrows the list as it stands, and the window
// says when its search runs inside an earlier result.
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
    // "Hledat v celém &seznamu": every book listed again, then searched.
    void searchWholeList();

    // The pause after the last typed key before the list follows the text.
    static constexpr int TypingPauseMs = 300;

    QLineEdit *textBox() const { return m_text; }
    QTreeWidget *areaList() const { return m_areas; }
    QCheckBox *exactCheck() const { return m_exact; }
    QLabel *scopeNote() const { return m_scopeNote; }
    QPushButton *wholeListButton() const { return m_wholeList; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The list as it follows the typed text: the books of the scope that match.
    void searchAsTyped();
    // The scope of the typed search becomes the list as it stands.
    void takeListedAsScope();
    // Whether the book list is still the one this window's last search left.
    bool listIsOurs();
    void narrowListedBooks();
    void showScope();

    Shell &m_shell;
    QLineEdit *m_text = nullptr;
    QTreeWidget *m_areas = nullptr;
    QCheckBox *m_exact = nullptr;
    QLabel *m_scopeNote = nullptr;
    QPushButton *m_wholeList = nullptr;
    QPushButton *m_search = nullptr;
    QTimer m_typingPause;
    QVector<int> m_scope;       // the books a typed search runs inside
    QVector<bool> m_inScope;    // by record index; empty when the scope is every book
    QVector<int> m_lastResult;  // the list this window's last search left
    bool m_searched = false;    // whether m_lastResult holds one
};
