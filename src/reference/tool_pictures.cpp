/*
 * Paints two small window pictures in code, on a canvas measured in 48 units a side whatever the
 * pixel size asked for. Each public function hands its size and a motif function to one shared
 * routine, which clears the pixmap, scales the painter, lays down the sheet and then calls the
 * motif. That order matters, since the sheet's white fill would cover a motif drawn first.
 */
#include "reference/tool_pictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace vorandel::reference {

namespace {

// A sheet with its corner folded and a few lines of text at the top; the painter is scaled to 48.
void drawSheet(QPainter& p) {
    QPainterPath sheet;
    sheet.moveTo(8, 2);
    sheet.lineTo(32, 2);
    sheet.lineTo(40, 10);
    sheet.lineTo(40, 46);
    sheet.lineTo(8, 46);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(70, 80, 110), 1));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.setBrush(QColor(215, 222, 240));
    p.drawPolygon(QPolygonF({QPointF(32, 2), QPointF(32, 10), QPointF(40, 10)}));
    p.setPen(QPen(QColor(60, 90, 190), 1.4));
    p.drawLine(QPointF(12, 8), QPointF(28, 8));
    p.drawLine(QPointF(12, 12), QPointF(28, 12));
}

QPixmap drawn(int size, void (*motif)(QPainter&)) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Size 96 gives a factor of 2, so the sheet's corner at (40, 46) lands on (80, 92). Dividing
    // by 48.0 keeps the fraction that a whole-number division would drop.
    p.scale(size / 48.0, size / 48.0);
    drawSheet(p);
    motif(p);
    return pixmap;
}

// Sets its own pens and brushes, because the painter still carries those of the sheet.
void chip(QPainter& p) {
    // The pins on four sides, then the package and its die.
    p.setPen(QPen(QColor(150, 150, 160), 1.6));
    for (int i = 0; i < 4; ++i) {
        const qreal at = 21 + i * 4;
        p.drawLine(QPointF(at, 16), QPointF(at, 20));
        p.drawLine(QPointF(at, 38), QPointF(at, 42));
        p.drawLine(QPointF(12, at - 2), QPointF(16, at - 2));
        p.drawLine(QPointF(32, at - 2), QPointF(36, at - 2));
    }
    p.setPen(QPen(QColor(20, 20, 30), 1));
    p.setBrush(QColor(45, 48, 60));
    p.drawRoundedRect(QRectF(16, 20, 16, 18), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 160, 60));
    p.drawRect(QRectF(20, 24.5, 8, 9));
    p.setBrush(QColor(230, 230, 235));
    p.drawEllipse(QPointF(18.5, 22.5), 1, 1);
}

void atSign(QPainter& p) {
    QFont font(QStringLiteral("Arial"));
    // In canvas units: the painter's scale makes it 56 pixels in a picture of 96.
    font.setPixelSize(28);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(20, 110, 60));
    p.drawText(QRectF(8, 14, 32, 32), Qt::AlignCenter, QStringLiteral("@"));
}

} // namespace

QPixmap documentChipPicture(int size) {
    return drawn(size, chip);
}

QPixmap documentAtPicture(int size) {
    return drawn(size, atSign);
}

} // namespace vorandel::reference
