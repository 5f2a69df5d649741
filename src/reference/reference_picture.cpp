/*
 * Draws the folder picture and makes a label that can be clicked. The shapes are painted from back
 * to front, each over part of the one before, so the order of the drawing calls decides what stays
 * visible.
 */
#include "reference/reference_picture.h"

#include "platform/picture_drawing.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace vorandel::reference {

namespace {

// Drawn on a 48-unit square: the folder's back with its tab, the document standing out of it,
// the folder's front flap.
constexpr QPointF folderBack[] = {{3, 12}, {16, 12}, {19, 16}, {41, 16}, {41, 42}, {3, 42}};
constexpr QPointF folderFront[] = {{3, 45}, {8, 25}, {46, 25}, {41, 45}};
// The front flap starts at y 25, so the lines at 26 and 30 end up behind it.
constexpr QLineF documentText[] = {
    {21, 14, 40, 14}, {21, 18, 40, 18}, {21, 22, 40, 22}, {21, 26, 40, 26}, {21, 30, 32, 30}};

} // namespace

QPixmap documentFolderPicture(int size) {
    return platform::drawnPicture(QSize(size, size), QSizeF(48, 48), [](QPainter& p) {
        const QPen folderEdge(QColor(150, 105, 20), 1);
        p.setPen(folderEdge);
        p.setBrush(QColor(230, 180, 70));
        platform::drawPolygon(p, folderBack);

        platform::drawFoldedSheet(p, QRectF(17, 3, 27, 33), 7, documentText);

        QLinearGradient flap(0, 24, 0, 45);
        flap.setColorAt(0, QColor(255, 214, 110));
        flap.setColorAt(1, QColor(228, 166, 45));
        p.setPen(folderEdge);
        p.setBrush(flap);
        platform::drawPolygon(p, folderFront);
    });
}

ClickablePicture::ClickablePicture(const QPixmap& pixmap, QWidget* parent) : QLabel(parent) {
    setPixmap(pixmap);
    setFixedSize(pixmap.size());
    setAttribute(Qt::WA_TranslucentBackground);
}

// Qt sends the release to the label that got the press even when the pointer has left it, so the
// position is tested: dragging off the picture before letting go gives no click.
void ClickablePicture::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace vorandel::reference
