/*
 * Shows one picture in a fixed-size top-level window with a save button above it, and saves that
 * picture as a BMP file. setPicture keeps the image, puts it into the label, and resizes both the
 * label and the window to fit. The constructor calls setPicture with a null image, so the window
 * starts at the button's width. cmdSave asks for a path, adds a missing .bmp extension and reports
 * a failed write in an error box.
 */
#include "books/frmObrazek.h"

#include "books/PictureLoader.h"
#include "shell/DialogService.h"
#include "shell/ScreenMetrics.h"
#include "shell/Shell.h"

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
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), m_shell(shell)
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
    connect(m_save, &QPushButton::clicked, this, &frmObrazek::cmdSave);
    setPicture(QImage());
}

frmObrazek::~frmObrazek() = default;

void frmObrazek::setPicture(const QImage &picture)
{
    m_picture = picture;
    m_box->setPixmap(QPixmap::fromImage(picture));
    m_box->resize(picture.size());
    // The window follows the picture box: as wide as the picture (the save
    // button kept whole) and as high as the picture below the button.
    const int width = std::max(picture.width(), m_save->width());
    // With the constructor's null image both picture sizes are 0, so the window is exactly as wide
    // as the button and only as high as the picture's top offset.
    setFixedSize(width, px(PictureTopTwips) + picture.height());
}

void frmObrazek::cmdSave()
{
    DialogService &dialogs = m_shell.dialogs();
    QString path = dialogs.saveFileName(QStringLiteral("Uložit obrázek jako..."), QStringLiteral("BMP obrázek |*.bmp"));
    if (path.isEmpty())
        return;
    // A name such as "cover" or "cover.png" becomes "cover.bmp". "COVER.BMP" is kept as it is,
    // since the check ignores case.
    if (path.size() < 4 || !path.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
        path += QLatin1String(".bmp");
    if (!PictureLoader::saveAsBmp(m_picture, path))
        dialogs.message(QStringLiteral("Obrázek nelze uložit..."), QStringLiteral("Chyba"), DialogService::Icon::Error);
}
