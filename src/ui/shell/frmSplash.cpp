/*
 * Builds a fixed-size splash dialog centred on the screen, with a picture across the top and a
 * strip below holding the version on the left and the edition on the right. A single-shot timer,
 * started in the constructor, accepts the dialog after ShowMs. The event filter on the picture
 * accepts it sooner, at a mouse release.
 */
#include "ui/shell/frmSplash.h"

#include "ui/shell/AppVersion.h"
#include "ui/shell/ScreenMetrics.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QTimer>

frmSplash::frmSplash(QWidget *parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setModal(true);
    const QSize size(ScreenMetrics::toPixels(6750), ScreenMetrics::toPixels(4935));
    setFixedSize(size);
    const QSize screen = ScreenMetrics::screenSize();
    move((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgObrazek"));
    const QSize pictureSize(size.width(), ScreenMetrics::toPixels(4500));
    picture->setGeometry(QRect(QPoint(0, 0), pictureSize));
    picture->setPixmap(QIcon(QStringLiteral(":/icons/splash.svg")).pixmap(pictureSize));
    picture->setScaledContents(true);
    // The filter lets a release on the picture close the whole dialog, which the label alone would
    // not do.
    picture->installEventFilter(this);

    // The strip takes whatever height the picture leaves. The two labels split its width in
    // halves, with an 8-pixel margin at each outer edge.
    const int bottomHeight = size.height() - pictureSize.height();
    auto *version = new QLabel(AppVersion::text(), this);
    version->setObjectName(QStringLiteral("lblVerze"));
    version->setGeometry(8, pictureSize.height(), size.width() / 2 - 8, bottomHeight);
    auto *edition = new QLabel(QStringLiteral("Verze s exportem do XLS"), this);
    edition->setObjectName(QStringLiteral("lblEdice"));
    edition->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edition->setGeometry(size.width() / 2, pictureSize.height(), size.width() / 2 - 8, bottomHeight);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(ShowMs);
    connect(m_timer, &QTimer::timeout, this, &QDialog::accept);
    m_timer->start();
}

frmSplash::~frmSplash() = default;

bool frmSplash::eventFilter(QObject *watched, QEvent *event)
{
    // Matched by object name, so only a release on the picture closes the dialog. Returning true
    // stops the event there.
    if (event->type() == QEvent::MouseButtonRelease && watched->objectName() == QLatin1String("imgObrazek")) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
