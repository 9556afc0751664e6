#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;
class QSizeGrip;
class QToolButton;

// The frame every tool window shares: a frameless top-level tool window with
// its own title strip (icon, title, ">|<" and "x"), dragged by the strip with
// the left mouse button. The frame only reports the two buttons and the icon
// double-click; ToolWindows decides what they do, and each window puts its
// controls into content().
class ToolWindow : public QWidget {
    Q_OBJECT

public:
    struct Frame {
        QString title;
        QSize initialTwips;          // width × height
        bool hasArrange = true;      // the ">|<" button
        bool sizable = false;        // fixed windows cannot be resized by the user
        bool titleLeftAligned = false;
        QString closeToolTip;
        QString iconResource;        // small icon at the strip's left edge
    };

    static constexpr int TitleHeightTwips = 315;
    static constexpr int CloseButtonOffsetTwips = 400;

    explicit ToolWindow(const Frame &frame, QWidget *parent = nullptr);
    ~ToolWindow() override;

    // Where the window's controls go, below the title strip.
    QWidget *content() const { return m_content; }
    QLabel *titleStrip() const { return m_title; }
    QLabel *iconLabel() const { return m_icon; }
    QToolButton *arrangeButton() const { return m_arrange; }
    QToolButton *closeButton() const { return m_close; }
    bool isSizable() const { return m_sizable; }
    QSize initialSizeTwips() const { return m_initialTwips; }

    // Position and size in twips, converted through the screen's DPI.
    int leftTwips() const;
    int topTwips() const;
    int widthTwips() const;
    int heightTwips() const;
    int rightTwips() const { return leftTwips() + widthTwips(); }
    void moveTwips(int left, int top);
    void setLeftTwips(int left) { moveTwips(left, topTwips()); }
    void setTopTwips(int top) { moveTwips(leftTwips(), top); }
    void resizeTwips(int width, int height);
    void setWidthTwips(int width) { resizeTwips(width, heightTwips()); }
    void setHeightTwips(int height) { resizeTwips(widthTwips(), height); }
    // The program has given the window a place (a new window has none yet).
    bool hasPlace() const { return m_left.set; }

    // Moves the window (and cuts it to the screen's size where it is larger)
    // so that it lies on the screen it is on; a window shown or dropped after
    // a drag always does.
    void keepOnScreen();

Q_SIGNALS:
    // "x" or a double-click on the icon.
    void closeRequested();
    // ">|<".
    void defaultPlaceRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Places the title strip and its buttons for the current width; a window
    // that lays out its content by hand overrides layoutContent().
    void layoutTitleStrip();
    virtual void layoutContent();

private:
    QLabel *m_title = nullptr;
    QLabel *m_icon = nullptr;
    QToolButton *m_arrange = nullptr;
    QToolButton *m_close = nullptr;
    QWidget *m_content = nullptr;
    QSizeGrip *m_grip = nullptr;
    // The twips last set, kept while the window stays on the pixel they gave,
    // so a place read back (and stored in the settings) is the place set,
    // not one rounded to whole pixels.
    struct Twips {
        int value = 0;
        bool set = false;
    };
    int readBack(const Twips &kept, int pixels) const;
    Twips m_left, m_top, m_width, m_height;
    QSize m_initialTwips;
    bool m_sizable = false;
    bool m_dragging = false;
    // Where the left button went down on the strip and where the window was
    // then, both on the screen: the window follows the pointer's way from
    // there, however fast it moves.
    QPoint m_pressGlobal;
    QPoint m_pressWindowPos;
};
