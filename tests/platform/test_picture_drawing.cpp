// The shapes the code-drawn pictures share, and the transparent pixmap they are drawn on.

#include "platform/picture_drawing.h"
#include "test_main.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace vorandel::platform;

class PictureDrawingTest : public QObject {
    Q_OBJECT
private slots:
    void designScaledToThePicture_data();
    void designScaledToThePicture();
    void crossOutline_data();
    void crossOutline();
    void foldedSheetLeavesItsCornerOff();
};

void PictureDrawingTest::designScaledToThePicture_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("same") << QSize(48, 48);
    QTest::newRow("smaller") << QSize(16, 16);
    QTest::newRow("larger") << QSize(96, 96);
    QTest::newRow("stretched") << QSize(96, 24);
}

// A drawing of the design's left half covers the left half of the picture at any size; the
// rest stays transparent.
void PictureDrawingTest::designScaledToThePicture() {
    QFETCH(QSize, size);
    const QImage image = drawnPicture(size, QSizeF(48, 48), [](QPainter& p) {
                             p.fillRect(QRectF(0, 0, 24, 48), Qt::red);
                         }).toImage();
    QCOMPARE(image.size(), size);
    const int w = size.width(), h = size.height();
    for (QPoint at : {QPoint(0, 0), QPoint(w / 2 - 1, h - 1)})
        QCOMPARE(image.pixelColor(at), QColor(Qt::red));
    for (QPoint at : {QPoint(w / 2, 0), QPoint(w - 1, h - 1)})
        QCOMPARE(image.pixelColor(at).alpha(), 0);
}

void PictureDrawingTest::crossOutline_data() {
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("inside");
    // The cross at (50, 40), arms of 20, bars 10 wide.
    QTest::newRow("centre") << QPointF(50, 40) << true;
    QTest::newRow("top of the upright") << QPointF(50, 21) << true;
    QTest::newRow("bottom of the upright") << QPointF(54, 59) << true;
    QTest::newRow("left of the bar") << QPointF(31, 36) << true;
    QTest::newRow("right of the bar") << QPointF(69, 44) << true;
    QTest::newRow("between two arms") << QPointF(60, 30) << false;
    QTest::newRow("beyond an arm") << QPointF(50, 61) << false;
    QTest::newRow("beside the upright") << QPointF(56, 22) << false;
}

void PictureDrawingTest::crossOutline() {
    QFETCH(QPointF, point);
    QFETCH(bool, inside);
    const QPainterPath cross = crossPath(QPointF(50, 40), 20, 10);
    QCOMPARE(cross.contains(point), inside);
    QCOMPARE(cross.boundingRect(), QRectF(30, 20, 40, 40));
}

void PictureDrawingTest::foldedSheetLeavesItsCornerOff() {
    const QImage image = drawnPicture(QSize(48, 48), [](QPainter& p) {
                             drawFoldedSheet(p, QRectF(8, 2, 32, 44), 8, {});
                         }).toImage();
    QCOMPARE(image.pixelColor(20, 30), QColor(Qt::white));    // the sheet
    QCOMPARE(image.pixelColor(38, 3).alpha(), 0);             // the corner folded away
    QCOMPARE(image.pixelColor(34, 8), QColor(215, 222, 240)); // the fold on the sheet
    QCOMPARE(image.pixelColor(4, 30).alpha(), 0);             // the ground beside it
}

VORANDEL_TEST_MAIN(PictureDrawingTest)
#include "test_picture_drawing.moc"
