#include "ui/books/frmObrazek.h"

#include "core/pictures/PictureLoader.h"
#include "ui/shell/BaseOpener.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/ScreenMetrics.h"
#include "ui/shell/Shell.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

int px(int twips)
{
    return ScreenMetrics::toPixels(twips);
}

} // namespace

frmObrazek::frmObrazek(Shell &shell, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint),
      m_shell(shell)
{
    setObjectName(QStringLiteral("frmObrazek"));
    setWindowTitle(QStringLiteral("Obrázek"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/book.svg")));
    m_save = new QPushButton(QStringLiteral("&Uložit jako soubor"), this);
    m_save->setObjectName(QStringLiteral("cmdSave"));
    m_save->setGeometry(0, 0, px(SaveButtonWidthTwips), px(SaveButtonHeightTwips));
    m_box = new QLabel(this);
    m_box->setObjectName(QStringLiteral("picObrazek"));
    m_box->move(0, px(PictureTopTwips));
    m_box->setScaledContents(true);
    connect(m_save, &QPushButton::clicked, this, &frmObrazek::cmdSave);
    // Gone once another base opens: the picture was one of the old base.
    connect(&m_shell.opener(), &BaseOpener::opening, this, &QWidget::close);
    setPicture(QImage());
}

frmObrazek::~frmObrazek() = default;

QRect frmObrazek::availableArea() const
{
    const QWidget *anchor = parentWidget() ? parentWidget() : this;
    QScreen *screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void frmObrazek::setPicture(const QImage &picture)
{
    m_picture = picture;
    m_box->setPixmap(QPixmap::fromImage(picture));
    // The picture at its natural size, scaled down (its shape kept) to what
    // fits on the screen below the save button, room left for the frame.
    const QRect area = availableArea();
    const int frame = 64;
    const QSize room(std::max(area.width() - frame, 1), std::max(area.height() - px(PictureTopTwips) - frame, 1));
    QSize shown = picture.size();
    if (shown.width() > room.width() || shown.height() > room.height())
        shown.scale(room, Qt::KeepAspectRatio);
    m_box->resize(shown);
    // The window follows the picture box: as wide as the picture (the save
    // button kept whole) and as high as the picture below the button.
    const int width = std::max(shown.width(), m_save->width());
    setFixedSize(width, px(PictureTopTwips) + shown.height());
    // Centred on the screen, so it never hides under the main bar.
    move(area.center() - QPoint(width / 2, height() / 2));
}

void frmObrazek::keyPressEvent(QKeyEvent *event)
{
    // Closable from the keyboard as well as by its frame.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmObrazek::cmdSave()
{
    DialogService &dialogs = m_shell.dialogs();
    QString path = dialogs.saveFileName(QStringLiteral("Uložit obrázek jako..."), QStringLiteral("BMP obrázek |*.bmp"));
    if (path.isEmpty())
        return;
    if (path.size() < 4 || !path.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
        path += QLatin1String(".bmp");
    if (!PictureLoader::saveAsBmp(m_picture, path))
        dialogs.message(QStringLiteral("Obrázek nelze uložit..."), QStringLiteral("Chyba"), DialogService::Icon::Error);
}
