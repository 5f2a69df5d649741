/*
 * Draws the reference windows' picture from vector shapes and provides the label that makes a
 * picture clickable. The shapes are painted back to front, each covering part of the one before,
 * so their order matters.
 */
#include "reference/reference_picture.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace vorandel::reference {

QPixmap documentFolderPicture(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are on a 48-unit grid. A size of 96 gives a scale of 2, so (3, 12)
    // lands on (6, 24), and pen widths grow too. Dividing by 48.0 keeps fractions: 24 gives 0.5.
    const qreal s = size / 48.0;
    p.scale(s, s);

    // The folder behind: its tab, its back and its front flap.
    QPainterPath back;
    back.moveTo(3, 12);
    back.lineTo(16, 12);
    back.lineTo(19, 16);
    back.lineTo(41, 16);
    back.lineTo(41, 42);
    back.lineTo(3, 42);
    back.closeSubpath();
    p.setPen(QPen(QColor(150, 105, 20), 1));
    p.setBrush(QColor(230, 180, 70));
    p.drawPath(back);

    // The document standing out of the folder, with its corner folded.
    QPainterPath sheet;
    sheet.moveTo(17, 3);
    sheet.lineTo(37, 3);
    sheet.lineTo(44, 10);
    sheet.lineTo(44, 36);
    sheet.lineTo(17, 36);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(70, 80, 110), 1));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.setBrush(QColor(215, 222, 240));
    p.drawPolygon(QPolygonF({QPointF(37, 3), QPointF(37, 10), QPointF(44, 10)}));
    p.setPen(QPen(QColor(60, 90, 190), 1.4));
    // The lines lie at 14, 18, 22, 26 and 30; the flap painted later starts at 25 and hides the
    // last two.
    for (int line = 0; line < 5; ++line) {
        const qreal y = 14 + line * 4;
        p.drawLine(QPointF(21, y), QPointF(line == 4 ? 32 : 40, y));
    }

    QLinearGradient flap(0, 24, 0, 45);
    flap.setColorAt(0, QColor(255, 214, 110));
    flap.setColorAt(1, QColor(228, 166, 45));
    QPainterPath front;
    front.moveTo(3, 45);
    front.lineTo(8, 25);
    front.lineTo(46, 25);
    front.lineTo(41, 45);
    front.closeSubpath();
    p.setPen(QPen(QColor(150, 105, 20), 1));
    p.setBrush(flap);
    p.drawPath(front);
    return pixmap;
}

ClickablePicture::ClickablePicture(const QPixmap& pixmap, QWidget* parent) : QLabel(parent) {
    setPixmap(pixmap);
    setFixedSize(pixmap.size());
    setAttribute(Qt::WA_TranslucentBackground);
}

void ClickablePicture::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Qt sends the release to the widget that was pressed, so dragging off the picture before
    // letting go cancels the click. The signal comes last because its receiver may close the
    // window.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace vorandel::reference
