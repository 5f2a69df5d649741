/*
 * Paints pictures in code: drawnPicture() makes a transparent pixmap and hands a smoothing painter
 * to the caller's function. The shape helpers work in the painter's current coordinates, so they
 * follow whatever scale has been set on it.
 */
#include "platform/picture_drawing.h"

#include <QPainter>

namespace vorandel::platform {

QPixmap drawnPicture(QSize size, const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw(p);
    return pixmap;
}

QPixmap drawnPicture(QSize size, QSizeF design, const std::function<void(QPainter&)>& draw) {
    return drawnPicture(size, [&](QPainter& p) {
        // Each axis has its own factor: a 16 by 16 design on a 32 by 48 pixmap is drawn twice as
        // wide and three times as high. Neither side of the design may be zero.
        p.scale(size.width() / design.width(), size.height() / design.height());
        draw(p);
    });
}

void drawPolygon(QPainter& p, std::span<const QPointF> points) {
    p.drawPolygon(points.data(), static_cast<int>(points.size()));
}

void drawFoldedSheet(QPainter& p, const QRectF& sheet, qreal fold,
                     std::span<const QLineF> textLines) {
    // For a sheet from (2, 1) to (14, 15) and a fold of 4, the crease is at 10: the outline cuts
    // from (10, 1) to (14, 5), and the flap's third corner is (10, 5).
    const qreal crease = sheet.right() - fold;
    const QPointF outline[] = {sheet.topLeft(),
                               {crease, sheet.top()},
                               {sheet.right(), sheet.top() + fold},
                               sheet.bottomRight(),
                               sheet.bottomLeft()};
    const QPointF flap[] = {
        {crease, sheet.top()}, {crease, sheet.top() + fold}, {sheet.right(), sheet.top() + fold}};
    p.setPen(QPen(QColor(70, 80, 110), 1));
    p.setBrush(Qt::white);
    drawPolygon(p, outline);
    p.setBrush(QColor(215, 222, 240));
    drawPolygon(p, flap);
    p.setPen(QPen(QColor(60, 90, 190), 1.4));
    p.drawLines(textLines.data(), static_cast<int>(textLines.size()));
}

QPainterPath crossPath(QPointF centre, qreal arm, qreal width) {
    const qreal x = centre.x(), y = centre.y(), h = width / 2;
    // The corners run clockwise from the top bar's left end. With centre (8, 8), arm 6 and width
    // 4, h is 2 and the path starts (6, 2), (10, 2), (10, 6), (14, 6).
    const QPointF outline[] = {{x - h, y - arm}, {x + h, y - arm}, {x + h, y - h},
                               {x + arm, y - h}, {x + arm, y + h}, {x + h, y + h},
                               {x + h, y + arm}, {x - h, y + arm}, {x - h, y + h},
                               {x - arm, y + h}, {x - arm, y - h}, {x - h, y - h}};
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(std::begin(outline), std::end(outline))));
    path.closeSubpath();
    return path;
}

} // namespace vorandel::platform
