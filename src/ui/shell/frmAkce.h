#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;

// The progress window of long operations: what is being done and how far.
class frmAkce final : public QWidget {
    Q_OBJECT

public:
    static constexpr int BarMaximum = 105;

    explicit frmAkce(QWidget *parent = nullptr);

    void setAction(const QString &text);
    QString action() const;
    // A share of 0–100 (a little above 100 is accepted; the bar stops at full).
    void setProgress(double percent);
    int progressValue() const;

private:
    QLabel *m_action = nullptr;
    QProgressBar *m_bar = nullptr;
};
