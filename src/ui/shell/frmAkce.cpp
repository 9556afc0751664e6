/*
 * A fixed-size, non-modal tool window, centred on the screen, that shows the name of a running
 * action above a progress bar with no text. Callers set the action text and the progress while the
 * work runs.
 */
#include "ui/shell/frmAkce.h"

#include "ui/shell/ScreenMetrics.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

frmAkce::frmAkce(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmAkce"));
    setWindowTitle(QStringLiteral("Svazkovna"));
    setWindowModality(Qt::NonModal);

    m_action = new QLabel(this);
    m_action->setObjectName(QStringLiteral("lblAkce"));
    m_action->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(12);
    m_action->setFont(font);

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("pbBar"));
    m_bar->setRange(0, BarMaximum);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_action);
    layout->addWidget(m_bar);

    const QSize size(ScreenMetrics::toPixels(5550), ScreenMetrics::toPixels(1140));
    // 5550 by 1140 twips converted to pixels, and the user cannot resize the window.
    setFixedSize(size);
    const QSize screen = ScreenMetrics::screenSize();
    move((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2);
}

void frmAkce::setAction(const QString &text)
{
    m_action->setText(text);
}

QString frmAkce::action() const
{
    return m_action->text();
}

void frmAkce::setProgress(double percent)
{
    // A NaN or infinite input leaves the bar unchanged.
    if (!std::isfinite(percent))
        return;
    // The value is clamped to the bar's range and rounded to the nearest step: 42.6 becomes 43,
    // and -5 becomes 0.
    const int value = int(std::lround(std::clamp(percent, 0.0, double(BarMaximum))));
    if (value != m_bar->value())
        m_bar->setValue(value);
}

int frmAkce::progressValue() const
{
    return m_bar->value();
}
