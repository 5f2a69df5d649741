/*
 * Paints a gradient that mirrors itself around the middle, then a square picture over it if there
 * is one.
 */
#include "app/gradient_panel.h"

#include <QLinearGradient>
#include <QPainter>

namespace vorandel {

GradientPanel::GradientPanel(QColor start, QColor end, QIcon picture, QWidget* parent)
    : QWidget(parent), start_(start), end_(end), picture_(std::move(picture)) {}

void GradientPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient gradient(rect().topLeft(), rect().topRight());
    gradient.setColorAt(0.0, end_);
    gradient.setColorAt(0.5, start_);
    gradient.setColorAt(1.0, end_);
    painter.fillRect(rect(), gradient);
    if (picture_.isNull())
        return;
    // The shorter side less 24 leaves 12 pixels at each edge: a 129 by 490 panel gets a 105 pixel
    // square at (12, 192).
    const int side = qMin(width(), height()) - 24;
    const QRect target((width() - side) / 2, (height() - side) / 2, side, side);
    picture_.paint(&painter, target);
}

} // namespace vorandel
