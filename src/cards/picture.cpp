/*
 * Paints a small decorative picture in code and wraps it in a label. The painting runs back to
 * front inside the callback handed to drawnPicture, so a later shape covers the earlier ones. The
 * main shapes are placed by fractions of the requested size, while margins and pen widths are
 * fixed.
 */
#include "cards/picture.h"

#include "platform/picture_drawing.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

namespace vorandel::cards {

QPixmap cardPicture(int width, int height) {
    return platform::drawnPicture(QSize(width, height), [&](QPainter& p) {
        const qreal w = width, h = height;
        QLinearGradient sky(0, 0, 0, h);
        sky.setColorAt(0, QColor(234, 245, 255));
        sky.setColorAt(1, QColor(120, 150, 215));
        p.setPen(QPen(QColor(40, 60, 130), 1));
        p.setBrush(sky);
        // The half-pixel inset keeps the outline, which is centred on its path, inside the
        // picture; at 0 its outer half would be cut off.
        p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 6, 6);

        // Three index cards, fanned out, the front one with ruled lines.
        const QRectF card(w * 0.14, h * 0.40, w * 0.72, h * 0.44);
        const QColor backs[] = {QColor(250, 226, 170), QColor(214, 234, 250)};
        for (int i = 0; i < 2; ++i) {
            p.save();
            // Rotation turns about the origin, so the origin moves to the card's centre and back;
            // restore keeps one tilt from adding to the next.
            p.translate(card.center());
            p.rotate(i == 0 ? -12 : -6);
            p.translate(-card.center());
            p.setBrush(backs[i]);
            p.setPen(QPen(QColor(90, 90, 110), 1));
            p.drawRoundedRect(card, 3, 3);
            p.restore();
        }
        p.setBrush(Qt::white);
        p.setPen(QPen(QColor(70, 70, 90), 1.2));
        p.drawRoundedRect(card, 3, 3);
        p.setPen(QPen(QColor(150, 170, 210), 1));
        for (int line = 1; line <= 4; ++line) {
            // With height 100 the card spans 40 to 84 and the rules fall at 48.8, 57.6, 66.4 and
            // 75.2.
            const qreal y = card.top() + card.height() * line / 5.0;
            p.drawLine(QPointF(card.left() + 6, y), QPointF(card.right() - 6, y));
        }
        p.setPen(QPen(QColor(200, 60, 50), 1.2));
        const qreal title = card.top() + card.height() / 5.0 - 3;
        p.drawLine(QPointF(card.left() + 6, title),
                   QPointF(card.left() + card.width() * 0.45, title));

        // The cross of the practice above the cards.
        const qreal s = qMin(w, h) * 0.28;
        p.setPen(QPen(QColor(20, 90, 40), 1));
        p.setBrush(QColor(40, 160, 80));
        p.drawPath(platform::crossPath(QPointF(w / 2, h * 0.22), s / 2, s / 3));
    });
}

QLabel* pictureLabel(int width, int height, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(cardPicture(width, height));
    label->setFixedSize(width, height);
    return label;
}

} // namespace vorandel::cards
