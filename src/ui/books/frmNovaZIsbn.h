#pragma once

#include "core/lookup/FoundBook.h"
#include "core/lookup/LookupResult.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class LookupService;
class QLabel;
class QLineEdit;
class QListWidget;
class Shell;
class frmIsbnVysledky;

// "Nová kniha z ISBN": a box that takes one ISBN after another, the way a
// barcode scanner types them (digits, then Enter). Each is looked up, a new
// book filled from the hit is added and shown, and the box is ready for the
// next number at once; numbers typed meanwhile wait their turn. A number no
// source knows or can be asked about (no network) is never dropped: its book
// is added with the ISBN alone, which marks it for "Doplnit knihy z ISBN".
class frmNovaZIsbn final : public QWidget {
    Q_OBJECT

public:
    // How a book is added and filled: the book list's "add" and the book
    // window's fill, handed in by the book list that opens this window.
    struct Operations {
        std::function<bool()> addBook; // false when no base is open
        std::function<void(const FoundBook &)> fillShownBook;
        // Adds a book holding only the ISBN (no title) and shows it.
        std::function<bool(const QString &isbn)> addBookAwaitingFilling;
    };

    frmNovaZIsbn(Shell &shell, Operations operations, QWidget *parent = nullptr);
    ~frmNovaZIsbn() override;

    // Shows the window with the box ready for a number.
    void open();
    QLineEdit *isbnBox() const { return m_box; }
    // What happened to each number, the newest line at the bottom.
    QListWidget *log() const { return m_log; }
    frmIsbnVysledky *choiceWindow();
    LookupService &service() { return *m_service; }
    // Numbers typed but not yet looked up, the one being looked up first.
    QStringList pending() const;

protected:
    // Closing drops the numbers not yet looked up and the running lookup.
    void closeEvent(QCloseEvent *event) override;

private:
    void take();
    void next();
    void answered(const LookupResult &result);
    void add(FoundBook found);
    void keepIsbnOnly(const QString &why);
    void note(const QString &line);

    Shell &m_shell;
    Operations m_operations;
    QLineEdit *m_box = nullptr;
    QLabel *m_state = nullptr;
    QListWidget *m_log = nullptr;
    LookupService *m_service = nullptr;
    frmIsbnVysledky *m_choice = nullptr;
    QStringList m_queue;
    QString m_current; // the number being looked up or chosen for
    bool m_busy = false;
    bool m_closing = false;
};
