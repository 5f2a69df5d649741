#include "app/artwork.h"

#include "platform/picture_drawing.h"

#include <QFont>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace vorandel {

namespace {

// Text with a soft shadow, centred in its box.
void shadowedText(QPainter& p, const QRectF& box, const QString& text, const QFont& font,
                  const QColor& colour) {
    // The shadow goes first, 1.5 pixels right and down, so that the text itself covers it.
    p.setFont(font);
    p.setPen(QColor(0, 0, 40, 110));
    p.drawText(box.translated(1.5, 1.5), Qt::AlignCenter, text);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

// The program's name as the about box and the splash window letter it.
QFont titleFont(int pixelSize, qreal letterSpacing) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

} // namespace

QPixmap aboutSmallPicture() {
    return platform::drawnPicture(QSize(60, 48), [](QPainter& p) {
        QIcon(QStringLiteral(":/icons/app.svg")).paint(&p, QRect(6, 0, 48, 48));
    });
}

QPixmap aboutWidePicture() {
    return platform::drawnPicture(QSize(240, 50), [](QPainter& p) {
        shadowedText(p, QRectF(0, 0, 240, 38), QStringLiteral("VORANDEL"), titleFont(30, 3),
                     Qt::white);
        QFont small(QStringLiteral("Arial"));
        small.setPixelSize(10);
        shadowedText(p, QRectF(0, 35, 240, 14), QStringLiteral("Version 2.0"), small,
                     QColor(255, 255, 255));
    });
}

QPixmap splashPicture() {
    QPixmap pixmap(400, 260);
    // The corners outside the rounded shape keep this black, which is the colour cut away from the
    // window.
    pixmap.fill(Qt::black);
    QPainter p(&pixmap);
    // Drawn without smoothing at its outline so that its edge keeps no near-black seam.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(4, 4, 387, 250), 36, 36);
    QLinearGradient sky(0, 4, 0, 254);
    sky.setColorAt(0.0, QColor(234, 245, 255));
    sky.setColorAt(0.55, QColor(70, 120, 215));
    sky.setColorAt(1.0, QColor(4, 22, 154));
    p.fillPath(shape, sky);
    p.setRenderHint(QPainter::Antialiasing);
    // Confines the waves to the rounded shape; they run from x = 0 to 400 and would otherwise
    // lighten the black corners.
    p.setClipPath(shape);
    // Two light waves across the lower part.
    for (int i = 0; i < 2; ++i) {
        // The second wave lies 22 pixels lower with an alpha of 60 instead of 40. Each one is
        // closed along the bottom edge, so where they overlap the picture is lighter still.
        QPainterPath wave;
        wave.moveTo(0, 190 + i * 22);
        wave.cubicTo(120, 150 + i * 22, 260, 240 + i * 22, 400, 180 + i * 22);
        wave.lineTo(400, 260);
        wave.lineTo(0, 260);
        wave.closeSubpath();
        p.fillPath(wave, QColor(255, 255, 255, 40 + i * 20));
    }
    p.setPen(QPen(QColor(255, 255, 255, 160), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(10, 10, 375, 238), 31, 31);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(QColor(230, 238, 255));
    p.drawText(QRectF(20, 222, 355, 16), Qt::AlignCenter,
               QString::fromUtf8("Chargement du fichier…"));
    return pixmap;
}

QPixmap splashEmblem() {
    return platform::drawnPicture(QSize(137, 110), [](QPainter& p) {
        // A card of the file with a cross, above the name.
        p.setPen(QPen(QColor(255, 255, 255, 210), 3));
        p.setBrush(QColor(255, 255, 255, 80));
        p.drawRoundedRect(QRectF(30, 3, 77, 50), 8, 8);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 40, 50, 210));
        // One outline, so that the translucent bars are not laid twice where they cross.
        p.drawPath(platform::crossPath(QPointF(68.5, 28), 18, 15));
    });
}

QPixmap splashTitle() {
    return platform::drawnPicture(QSize(246, 37), [](QPainter& p) {
        shadowedText(p, QRectF(0, 0, 246, 37), QStringLiteral("VORANDEL"), titleFont(32, 4),
                     Qt::white);
    });
}

QPixmap splashSubtitle() {
    return platform::drawnPicture(QSize(210, 40), [](QPainter& p) {
        // Its top is covered by the name: the text keeps to the lower half.
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(14);
        font.setItalic(true);
        shadowedText(p, QRectF(0, 18, 210, 20), QString::fromUtf8("Fichier médical · Version 2.0"),
                     font, QColor(255, 255, 255));
    });
}

} // namespace vorandel
