#pragma once

#include <QDialog>

class QTimer;

// The picture shown while the program starts: it closes itself after three
// seconds or at a click on the picture.
class frmSplash final : public QDialog {
    Q_OBJECT

public:
    static constexpr int ShowMs = 3000;

    explicit frmSplash(QWidget *parent = nullptr);
    ~frmSplash() override;

    QTimer *timer() const { return m_timer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTimer *m_timer = nullptr;
};
