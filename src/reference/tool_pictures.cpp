/*
 * Draws two square pictures that share a folded sheet with two lines of text and differ only in
 * the motif laid over it. Each public function hands its motif to onSheet, which paints the sheet
 * first and then calls the motif with the same painter, so both work in the same units whatever
 * size is asked for.
 */
#include "reference/tool_pictures.h"

#include "platform/picture_drawing.h"

#include <QFont>
#include <QPainter>

namespace vorandel::reference {

namespace {

// Both pictures are drawn on a 48-unit square.
constexpr QLineF sheetText[] = {{12, 8, 28, 8}, {12, 12, 28, 12}};

QPixmap onSheet(int size, void (*motif)(QPainter&)) {
    return platform::drawnPicture(QSize(size, size), QSizeF(48, 48), [&](QPainter& p) {
        platform::drawFoldedSheet(p, QRectF(8, 2, 32, 44), 8, sheetText);
        motif(p);
    });
}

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
    // The die sits at the centre of the package: 20 + 8 / 2 equals 16 + 16 / 2, and 24.5 + 9 / 2
    // equals 20 + 18 / 2.
    p.drawRect(QRectF(20, 24.5, 8, 9));
    p.setBrush(QColor(230, 230, 235));
    p.drawEllipse(QPointF(18.5, 22.5), 1, 1);
}

void atSign(QPainter& p) {
    QFont font(QStringLiteral("Arial"));
    // A pixel size counts in the drawing's own units, so the sign grows with the picture; a point
    // size would also depend on the device's resolution.
    font.setPixelSize(28);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(20, 110, 60));
    p.drawText(QRectF(8, 14, 32, 32), Qt::AlignCenter, QStringLiteral("@"));
}

} // namespace

QPixmap documentChipPicture(int size) {
    return onSheet(size, chip);
}

QPixmap documentAtPicture(int size) {
    return onSheet(size, atSign);
}

} // namespace vorandel::reference
