#pragma once

#include <QWidget>

#include <random>

class QLabel;
class QLineEdit;
class QTimer;
class Shell;

// The developer's window: how long the last load took, the size of the book
// file, and a fill of the open base with generated books to test speed.
class frmDebug final : public QWidget {
    Q_OBJECT

public:
    static constexpr int RecordSizeShown = 1867;

    explicit frmDebug(Shell &shell, QWidget *parent = nullptr);
    ~frmDebug() override;

    // "Naplnit": adds the number of books in txtKolik, each titled with one
    // letter repeated ten times.
    void cmdNaplnit();
    // Timer1: the size of the book file of the open base.
    void showFileSize();

    QTimer *sizeTimer() const { return m_timer; }

private:
    // Uniform in [0, 1); the same sequence on every run of the program.
    double nextRandom();

    Shell &m_shell;
    QLineEdit *m_count = nullptr;
    QLabel *m_fileSize = nullptr;
    QLabel *m_recordSize = nullptr;
    QLabel *m_loadTime = nullptr;
    QTimer *m_timer = nullptr;
    std::mt19937 m_random{5489u};
};
