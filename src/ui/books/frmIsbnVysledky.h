#pragma once

#include "core/lookup/LookupResult.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;

// The small window of lookup results: source, title, author, year and
// publisher of each book found, the failures of the sources below. Picking
// a row fills the shown book or adds a new one, as the caller asked; when
// filling, "Obálka ze sítě" offers the front cover of the ISBN as well.
class frmIsbnVysledky final : public QWidget {
    Q_OBJECT

public:
    enum class Purpose { FillShown, AddNew };

    explicit frmIsbnVysledky(QWidget *parent = nullptr);
    ~frmIsbnVysledky() override;

    void showSearching(const QString &isbn);
    void showResult(const LookupResult &result, Purpose purpose);

    QTreeWidget *list() const { return m_list; }
    QLabel *messages() const { return m_messages; }
    QPushButton *pickButton() const { return m_pick; }
    QPushButton *overwriteButton() const { return m_overwrite; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *coverButton() const { return m_coverButton; }
    // What became of the cover asked for with "Obálka ze sítě".
    void showCoverState(const QString &text);

Q_SIGNALS:
    // `overwrite`: the user asked for every item, not only the empty ones.
    void picked(const FoundBook &book, bool overwrite);
    // Closed or cancelled without a pick (a running search is to stop).
    void dismissed();
    // "Obálka ze sítě": the front cover of the looked-up ISBN is wanted.
    void coverRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pick(bool overwrite);
    void updateButtons();

    QLabel *m_caption = nullptr;
    QTreeWidget *m_list = nullptr;
    QLabel *m_messages = nullptr;
    QPushButton *m_pick = nullptr;
    QPushButton *m_overwrite = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_coverButton = nullptr;
    QLabel *m_coverState = nullptr;
    QList<FoundBook> m_books;
    bool m_searching = false;
    bool m_closingByPick = false;
};
