/*
 * Builds a frameless tool window that draws its own title strip with an icon, a title, an optional
 * ">|<" button and an "x" button, plus a content area and, on sizable windows, a size grip.
 * Position and size can be set and read in twips. The values that were set are kept, so they read
 * back unchanged while the window stays on the pixels they gave. The window filters the strip's
 * mouse events to drag itself, and it turns any close request into the closeRequested signal.
 * keepOnScreen runs each time the window is shown and when a drag is dropped.
 */
#include "ui/shell/ToolWindow.h"

#include "core/shell/WindowTiling.h"
#include "ui/shell/ScreenMetrics.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSizeGrip>
#include <QToolButton>

ToolWindow::ToolWindow(const Frame &frame, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_initialTwips(frame.initialTwips),
      m_sizable(frame.sizable)
{
    setWindowTitle(frame.title);

    m_title = new QLabel(frame.title, this);
    m_title->setObjectName(QStringLiteral("lblTitulek"));
    m_title->setAutoFillBackground(true);
    QPalette strip = m_title->palette();
    strip.setColor(QPalette::Window, QColor(0, 0, 128));
    strip.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(strip);
    QFont stripFont(QStringLiteral("MS Sans Serif"));
    stripFont.setPointSizeF(9.75);
    m_title->setFont(stripFont);
    m_title->setAlignment((frame.titleLeftAligned ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
    // Room for the icon at the left edge, so a left-aligned title is not under it.
    m_title->setIndent(ScreenMetrics::toPixels(TitleHeightTwips));
    m_title->installEventFilter(this);

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("imgIkona"));
    // An empty iconResource falls back to the program's default icon.
    const QIcon icon(frame.iconResource.isEmpty() ? QStringLiteral(":/icons/svazkovna.svg") : frame.iconResource);
    // The icon is 5 pixels less than the strip's height, so that it fits inside the label placed
    // for it.
    const int iconSide = ScreenMetrics::toPixels(TitleHeightTwips) - 5;
    m_icon->setPixmap(icon.pixmap(iconSide, iconSide));
    m_icon->installEventFilter(this);

    if (frame.hasArrange) {
        m_arrange = new QToolButton(this);
        m_arrange->setObjectName(QStringLiteral("cmdArange"));
        m_arrange->setText(QStringLiteral(">|<"));
        m_arrange->setToolTip(QStringLiteral("Zarovná okno na původní místo"));
        m_arrange->setFocusPolicy(Qt::NoFocus);
        connect(m_arrange, &QToolButton::clicked, this, &ToolWindow::defaultPlaceRequested);
    }
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("cmdClose"));
    m_close->setText(QStringLiteral("x"));
    m_close->setFocusPolicy(Qt::NoFocus);
    if (!frame.closeToolTip.isEmpty())
        m_close->setToolTip(frame.closeToolTip);
    connect(m_close, &QToolButton::clicked, this, &ToolWindow::closeRequested);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("picObsah"));

    if (m_sizable) {
        m_grip = new QSizeGrip(this);
        m_grip->resize(m_grip->sizeHint());
    }

    // Set through twips, so the initial size counts as set and reads back exactly. A widget that
    // is not yet shown gets its resize event only later, so the strip and the content are laid out
    // directly here.
    resizeTwips(frame.initialTwips.width(), frame.initialTwips.height());
    layoutTitleStrip();
    layoutContent();
}

ToolWindow::~ToolWindow() = default;

// Returns the kept twips only while they still convert to the current pixel value. Suppose a width
// was set to 1000 twips and the window still has the pixel width those give: it reads back 1000,
// not the pixel width converted back, which rounding may make differ. After any pixel move or
// resize, the converted pixels are returned instead.
int ToolWindow::readBack(const Twips &kept, int pixels) const
{
    if (kept.set && ScreenMetrics::toPixels(kept.value) == pixels)
        return kept.value;
    return ScreenMetrics::toTwips(pixels);
}

int ToolWindow::leftTwips() const { return readBack(m_left, x()); }
int ToolWindow::topTwips() const { return readBack(m_top, y()); }
int ToolWindow::widthTwips() const { return readBack(m_width, width()); }
int ToolWindow::heightTwips() const { return readBack(m_height, height()); }

void ToolWindow::moveTwips(int left, int top)
{
    // Both coordinates are marked as set, so hasPlace is true from here on.
    m_left = {left, true};
    m_top = {top, true};
    move(ScreenMetrics::toPixels(left), ScreenMetrics::toPixels(top));
}

void ToolWindow::resizeTwips(int width, int height)
{
    m_width = {width, true};
    m_height = {height, true};
    resize(ScreenMetrics::toPixels(width), ScreenMetrics::toPixels(height));
}

void ToolWindow::keepOnScreen()
{
    // Works in pixels on the screen under the window's centre. The size and the position are
    // changed only where they differ, and the kept twips then no longer match, so readBack falls
    // back to converted pixels.
    const QRect inside = WindowTiling::keepInside(geometry(), ScreenMetrics::availableArea(geometry().center()));
    if (inside.size() != size())
        resize(inside.size());
    if (inside.topLeft() != pos())
        move(inside.topLeft());
}

void ToolWindow::layoutTitleStrip()
{
    const int w = width();
    const int stripHeight = ScreenMetrics::toPixels(TitleHeightTwips);
    m_title->setGeometry(0, 0, w, stripHeight);
    // The buttons are 4 pixels shorter than the strip, but never under 8 pixels, and the "x" is at
    // least 16 pixels wide. For a 21-pixel strip, the "x" is 17×17 and ">|<" is 25 pixels wide,
    // just to its left.
    const int buttonHeight = qMax(stripHeight - 4, 8);
    const int closeLeft = w - ScreenMetrics::toPixels(CloseButtonOffsetTwips);
    const int closeWidth = qMax(buttonHeight, 16);
    m_close->setGeometry(closeLeft, 2, closeWidth, buttonHeight);
    // The title label covers the whole strip, so each button and the icon are raised to stay above
    // it.
    m_close->raise();
    if (m_arrange) {
        const int arrangeWidth = closeWidth + 8;
        m_arrange->setGeometry(closeLeft - arrangeWidth, 2, arrangeWidth, buttonHeight);
        m_arrange->raise();
    }
    // A square one pixel larger than the buttons, placed 3 pixels from the left and 2 from the
    // top.
    m_icon->setGeometry(3, 2, buttonHeight + 1, buttonHeight + 1);
    m_icon->raise();
}

void ToolWindow::layoutContent()
{
    const int stripHeight = ScreenMetrics::toPixels(TitleHeightTwips);
    // Inset by one pixel on the left, right and bottom, leaving the painted border in view. The
    // width and height are clamped to zero for tiny windows.
    m_content->setGeometry(1, stripHeight, qMax(width() - 2, 0), qMax(height() - stripHeight - 1, 0));
    if (m_grip) {
        // The grip sits in the bottom-right corner, inside the border.
        m_grip->move(width() - m_grip->width() - 1, height() - m_grip->height() - 1);
        m_grip->raise();
    }
}

void ToolWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutTitleStrip();
    layoutContent();
}

void ToolWindow::closeEvent(QCloseEvent *event)
{
    // A close from outside (the window manager) is the "x"; the window is
    // only ever hidden, never discarded by it.
    event->ignore();
    // Ignoring the event keeps the window alive and shown. Whoever handles the signal decides
    // whether it is hidden.
    Q_EMIT closeRequested();
}

void ToolWindow::showEvent(QShowEvent *event)
{
    // Also a place remembered from a larger screen, or a drag that ended
    // off the screen, comes back into view.
    keepOnScreen();
    QWidget::showEvent(event);
}

void ToolWindow::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    // The rectangle is shrunk by one pixel, so the outline's right and bottom edges fall inside
    // the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool ToolWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The double-click is consumed, so the label never sees it.
    if (watched == m_icon && event->type() == QEvent::MouseButtonDblClick) {
        Q_EMIT closeRequested();
        return true;
    }
    // Apart from the icon, only the title strip's events are handled here.
    if (watched != m_title)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_dragging = true;
            // The press point and the window position are both in screen coordinates. Each move
            // then applies the pointer's total offset from the press, not the steps between
            // events.
            m_pressGlobal = mouse->globalPosition().toPoint();
            m_pressWindowPos = pos();
            return true;
        }
        // Other buttons are passed on untouched and do not start a drag.
        return false;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_dragging && (mouse->buttons() & Qt::LeftButton)) {
            move(m_pressWindowPos + mouse->globalPosition().toPoint() - m_pressGlobal);
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && m_dragging) {
            m_dragging = false;
            // The release is not consumed. Dropping the window ends the drag and brings it back
            // onto the screen.
            keepOnScreen();
        }
        return false;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}
