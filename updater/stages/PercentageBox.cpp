#include "updater/stages/PercentageBox.h"

#include <QPainter>

namespace updater::stages {

PercentageBox::PercentageBox(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void PercentageBox::DisegnaPercentuale(int p)
{
    if (p == m_percentage)
        return;
    m_percentage = p;
    repaint();
}

void PercentageBox::clear()
{
    m_percentage = -1;
    update();
}

void PercentageBox::paintEvent(QPaintEvent*)
{
    if (m_percentage < 0)
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(rect(), Qt::AlignCenter, QString::number(m_percentage) + QLatin1Char('%'));
    // The bar, in a scale of 100 across, drawn in the text's colour with "not xor":
    // over a dark pen that inverts whatever lies under it.
    const int width = qBound(0, m_percentage, 100) * this->width() / 100;
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    painter.fillRect(QRect(0, 0, width, height()), palette().color(QPalette::Text));
}

} // namespace updater::stages
