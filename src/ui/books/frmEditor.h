#pragma once

#include <QWidget>

class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolBar;
class Shell;

// The note editor: a larger box for a book's note of at most 1024 characters,
// which also loads the note from a text file and saves it to one. It hands
// its text back only on "&Ok".
class frmEditor final : public QWidget {
    Q_OBJECT

public:
    static constexpr int MinSideTwips = 4000;

    explicit frmEditor(Shell &shell, QWidget *parent = nullptr);
    ~frmEditor() override;
    frmEditor(const frmEditor &) = delete;
    frmEditor &operator=(const frmEditor &) = delete;

    // Puts a note (line feeds between lines) into the box and shows the
    // window, centred on the screen the first time.
    void open(const QString &text);
    QString text() const;
    // The note's length as the record counts it (a line break is two).
    int noteLength() const;

    // The toolbar's three commands and the two buttons.
    void newText();
    void openFile();
    void saveFile();
    void cmdOk();
    void cmdStorno();
    // Called by a receiver of accepted that cannot take the text: the editor
    // stays open with it.
    void keepOpen() { m_keepOpen = true; }

    QPlainTextEdit *textBox() const { return m_text; }
    QProgressBar *bar() const { return m_bar; }

Q_SIGNALS:
    // "&Ok": the text for the book window's note box.
    void accepted(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setText(const QString &text);
    void onContentsChange(int position, int removed, int added);
    void enforceLimit();
    void updateBar();

    Shell &m_shell;
    QToolBar *m_tools = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_storno = nullptr;
    QPushButton *m_ok = nullptr;
    bool m_programText = false; // the program sets the text: no typing limit
    bool m_placed = false;
    bool m_keepOpen = false;
    int m_pendingPosition = 0;
    int m_pendingAdded = 0;
};
