#pragma once

// The few shapes that the program's code-drawn pictures share, and the pixmap they are drawn on.

#include <QPainterPath>
#include <QPixmap>

#include <functional>
#include <span>

class QPainter;

namespace vorandel::platform {

// A picture on a transparent ground, drawn by `draw` with smoothing, in its own pixels.
QPixmap drawnPicture(QSize size, const std::function<void(QPainter&)>& draw);
// The same for a drawing made in the coordinates of a `design` picture, scaled to `size`.
QPixmap drawnPicture(QSize size, QSizeF design, const std::function<void(QPainter&)>& draw);

// The closed polygon through `points`, with the painter's pen and brush.
void drawPolygon(QPainter& p, std::span<const QPointF> points);

// A sheet of paper in `sheet`, its top right corner folded down by `fold`, bearing `textLines`.
void drawFoldedSheet(QPainter& p, const QRectF& sheet, qreal fold,
                     std::span<const QLineF> textLines);

// The outline of a plus cross: two bars `width` wide, each reaching `arm` from the centre.
QPainterPath crossPath(QPointF centre, qreal arm, qreal width);

} // namespace vorandel::platform
