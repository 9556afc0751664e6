#pragma once

#include <QImage>
#include <QWidget>

class QLabel;
class QPushButton;
class Shell;

// The picture viewer: a cover or a writer's photo at its natural size, which
// can be saved as a BMP file. Callers put the picture in, set the caption
// and show the window.
class frmObrazek final : public QWidget {
    Q_OBJECT

public:
    static constexpr int PictureTopTwips = 360;
    static constexpr int SaveButtonWidthTwips = 1575;
    static constexpr int SaveButtonHeightTwips = 375;

    explicit frmObrazek(Shell &shell, QWidget *parent = nullptr);
    ~frmObrazek() override;
    frmObrazek(const frmObrazek &) = delete;
    frmObrazek &operator=(const frmObrazek &) = delete;

    // The picture box takes the picture's size, scaled down to fit on the
    // screen, and the window follows it, centred on the screen.
    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }
    QLabel *pictureBox() const { return m_box; }

    // "&Uložit jako soubor".
    void cmdSave();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRect availableArea() const;

    Shell &m_shell;
    QPushButton *m_save = nullptr;
    QLabel *m_box = nullptr;
    QImage m_picture;
};
