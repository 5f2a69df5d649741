/*
 * Paints a small stand-alone picture for a kind of site, without image files. siteThumbnail looks
 * up two colours for the kind, paints a web page common to all kinds, then a motif at its left.
 * The coordinates are pixels of a 120 x 90 pixmap, and later shapes cover earlier ones, so the
 * order of the calls is part of the drawing. The helpers leave their own pen and brush on the
 * painter; code that draws after them has to set what it needs.
 */
#include "reference/site_thumbnails.h"

#include <QPainter>
#include <QPainterPath>

namespace vorandel::reference {

namespace {

struct Look {
    QColor bar;   // the page's title bar
    QColor motif; // the drawing on the page
};

// The switch has no default label, so a compiler that checks enum switches can point out a kind
// added without colours.
Look lookOf(SiteKind kind) {
    switch (kind) {
    case SiteKind::PatientAdvice:
        return {QColor(0, 140, 150), QColor(230, 90, 60)};
    case SiteKind::Ambulances:
        return {QColor(200, 40, 40), QColor(40, 90, 180)};
    case SiteKind::HealthInsurance:
        return {QColor(0, 90, 170), QColor(0, 150, 200)};
    case SiteKind::DentalSurgeons:
        return {QColor(60, 120, 180), QColor(120, 170, 210)};
    case SiteKind::MedicalDirectories:
        return {QColor(90, 60, 150), QColor(140, 100, 60)};
    case SiteKind::OrderOfDoctors:
        return {QColor(20, 50, 120), QColor(180, 140, 40)};
    case SiteKind::SalesRepresentatives:
        return {QColor(70, 70, 80), QColor(130, 80, 40)};
    case SiteKind::HealthInnovation:
        return {QColor(0, 150, 110), QColor(240, 190, 30)};
    case SiteKind::MutualInsurers:
        return {QColor(220, 110, 0), QColor(220, 60, 90)};
    case SiteKind::HealthPortal:
        return {QColor(40, 100, 200), QColor(220, 40, 60)};
    case SiteKind::Physiotherapy:
        return {QColor(0, 120, 90), QColor(60, 110, 170)};
    case SiteKind::Midwives:
        return {QColor(170, 60, 130), QColor(240, 160, 180)};
    case SiteKind::Pharmacists:
        return {QColor(30, 130, 60), QColor(40, 170, 70)};
    case SiteKind::RegionalHealth:
        return {QColor(30, 60, 140), QColor(90, 150, 90)};
    }
    // Reached by a value outside the cases; drawMotif draws nothing for it, which leaves a grey
    // page without a motif.
    return {Qt::darkGray, Qt::gray};
}

// The page: a browser-like frame, a title bar, a menu line and lines of text at the right.
void drawPage(QPainter& p, const Look& look) {
    // Covers the whole pixmap, whose pixels are undefined until painted.
    p.fillRect(QRect(0, 0, 120, 90), QColor(250, 250, 252));
    p.fillRect(QRect(0, 0, 120, 7), QColor(205, 208, 215));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 90, 80));
    p.drawEllipse(QPointF(4, 3.5), 1.8, 1.8);
    p.setBrush(QColor(240, 190, 60));
    p.drawEllipse(QPointF(9, 3.5), 1.8, 1.8);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(16, 1.5, 98, 4), 2, 2);
    p.fillRect(QRect(0, 7, 120, 14), look.bar);
    p.fillRect(QRect(4, 11, 30, 3), QColor(255, 255, 255, 220));
    p.fillRect(QRect(4, 16, 18, 2), QColor(255, 255, 255, 150));
    // The menu line takes a lighter tint of the title bar, so one colour in lookOf sets both.
    p.fillRect(QRect(0, 21, 120, 5), look.bar.lighter(170));
    p.setPen(QPen(QColor(190, 192, 200), 2));
    for (int i = 0; i < 6; ++i) {
        const int y = 34 + i * 8;
        // Every third line is shorter, like the end of a paragraph: i = 2 and i = 5, at y = 50 and
        // 74, stop at x = 100 instead of 114.
        p.drawLine(68, y, i % 3 == 2 ? 100 : 114, y);
    }
    p.setPen(QPen(QColor(170, 175, 190), 1));
    p.setBrush(Qt::NoBrush);
    // Drawn last so that the fills do not cover the border. The outline runs along x = 119 and y =
    // 89, the last column and row, hence one less than the pixmap's size.
    p.drawRect(QRect(0, 0, 119, 89));
}

// arm is measured from the centre, so it is half the full length, while width is the whole
// thickness of a bar. An arm of 20 and a width of 13 give two bars of 13 x 40 and 40 x 13.
void cross(QPainter& p, QPointF centre, qreal arm, qreal width, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRect(QRectF(centre.x() - width / 2, centre.y() - arm, width, 2 * arm));
    p.drawRect(QRectF(centre.x() - arm, centre.y() - width / 2, 2 * arm, width));
}

// Two mirrored curves run from the tip at c.y + s to the notch at c.y - 0.4 s and back. The
// control points at 1.6 s are not reached: the sides bulge to about s from the centre, so s is
// roughly half the heart's width.
void heart(QPainter& p, QPointF c, qreal s, const QColor& colour) {
    QPainterPath path;
    path.moveTo(c.x(), c.y() + s);
    path.cubicTo(c.x() - 1.6 * s, c.y(), c.x() - s, c.y() - s, c.x(), c.y() - 0.4 * s);
    path.cubicTo(c.x() + s, c.y() - s, c.x() + 1.6 * s, c.y(), c.x(), c.y() + s);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
}

// Everything hangs from the centre of the head: a circle of radius 6, then shoulders starting 9
// below it and a body 24 wide ending 32 below. A head at (30, 42) gives a body from y = 51 to 74.
void person(QPainter& p, QPointF head, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(head, 6, 6);
    QPainterPath body;
    body.moveTo(head.x() - 12, head.y() + 32);
    body.quadTo(head.x() - 12, head.y() + 9, head.x(), head.y() + 9);
    body.quadTo(head.x() + 12, head.y() + 9, head.x() + 12, head.y() + 32);
    body.closeSubpath();
    p.drawPath(body);
}

// The drawing of each kind of site, in the area (4, 28) - (62, 86).
void drawMotif(QPainter& p, SiteKind kind, const QColor& c) {
    // The centre of the motif area: (4 + 62) / 2 = 33 and (28 + 86) / 2 = 57.
    const QPointF mid(33, 57);
    switch (kind) {
    case SiteKind::PatientAdvice:
        // A speech bubble holding a heart.
        p.setPen(QPen(c.darker(130), 2));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(8, 34, 50, 34), 8, 8);
        // The bubble's tail starts on its lower edge, 34 + 34 = 68.
        p.drawLine(QPointF(18, 68), QPointF(14, 80));
        heart(p, QPointF(33, 51), 10, c);
        break;
    case SiteKind::Ambulances:
        // A van with its cross and two wheels.
        p.setPen(QPen(c.darker(140), 1.5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 44, 36, 26));
        p.drawPolygon(QPolygonF(
            {QPointF(42, 52), QPointF(54, 52), QPointF(60, 62), QPointF(60, 70), QPointF(42, 70)}));
        p.setBrush(QColor(200, 40, 40));
        p.drawRect(QRectF(8, 40, 6, 4));
        cross(p, QPointF(24, 57), 7, 4, QColor(200, 40, 40));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 40, 45));
        // The wheels come after the body, whose lower edge is y = 70; centred at 72 with radius 6,
        // they cover that edge and reach 78.
        p.drawEllipse(QPointF(16, 72), 6, 6);
        p.drawEllipse(QPointF(50, 72), 6, 6);
        break;
    case SiteKind::HealthInsurance:
        // A health card.
        p.setPen(QPen(c.darker(150), 1.5));
        p.setBrush(QColor(120, 200, 120));
        p.drawRoundedRect(QRectF(6, 40, 52, 34), 4, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 200, 90));
        p.drawRoundedRect(QRectF(12, 50, 12, 10), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(30, 50, 22, 3));
        p.drawRect(QRectF(30, 57, 16, 3));
        p.drawRect(QRectF(12, 66, 40, 3));
        break;
    // The braces are required: tooth is a local object with a constructor, and a jump to a later
    // case may not cross its initialisation.
    case SiteKind::DentalSurgeons: {
        // A tooth.
        QPainterPath tooth;
        // The last curve returns to this starting point, so the outline closes without
        // closeSubpath. The two roots reach down to y = 84, with the gap between them rising to
        // (33, 68).
        tooth.moveTo(18, 38);
        tooth.cubicTo(24, 34, 30, 40, 33, 39);
        tooth.cubicTo(36, 40, 42, 34, 48, 38);
        tooth.cubicTo(54, 44, 50, 58, 46, 64);
        tooth.cubicTo(44, 76, 42, 84, 39, 84);
        tooth.cubicTo(36, 84, 36, 68, 33, 68);
        tooth.cubicTo(30, 68, 30, 84, 27, 84);
        tooth.cubicTo(24, 84, 22, 76, 20, 64);
        tooth.cubicTo(16, 58, 12, 44, 18, 38);
        p.setPen(QPen(c.darker(150), 1.5));
        p.setBrush(Qt::white);
        p.drawPath(tooth);
        break;
    }
    case SiteKind::MedicalDirectories:
        // Three books on a shelf.
        p.setPen(QPen(QColor(60, 40, 30), 1));
        p.setBrush(c);
        // Each book's top and height add up to 80, the top of the shelf, so a change of height
        // needs a matching change of top.
        p.drawRect(QRectF(10, 40, 12, 40));
        p.setBrush(QColor(60, 110, 170));
        p.drawRect(QRectF(23, 36, 12, 44));
        p.setBrush(QColor(170, 60, 60));
        p.drawRect(QRectF(36, 44, 12, 36));
        p.fillRect(QRectF(6, 80, 50, 3), QColor(120, 90, 60));
        break;
    case SiteKind::OrderOfDoctors:
        // A staff with a serpent and a stethoscope-coloured ring.
        p.setPen(QPen(c.darker(130), 3));
        p.drawLine(QPointF(33, 34), QPointF(33, 84));
        p.setPen(QPen(QColor(30, 120, 60), 2.5));
        p.setBrush(Qt::NoBrush);
        {
            QPainterPath snake;
            // Each curve bends to the left and then to the right of the staff at x = 33, ending on
            // it at y = 60 and y = 40. It is drawn after the staff and so passes in front; the
            // head is set at its upper end.
            snake.moveTo(33, 80);
            snake.cubicTo(20, 74, 46, 66, 33, 60);
            snake.cubicTo(20, 54, 46, 46, 33, 40);
            p.drawPath(snake);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 120, 60));
        p.drawEllipse(QPointF(35, 39), 3, 2.5);
        break;
    case SiteKind::SalesRepresentatives:
        // A briefcase.
        p.setPen(QPen(c.darker(150), 2));
        p.setBrush(Qt::NoBrush);
        // The handle reaches y = 48 while the case starts at 46; the filled case, drawn next,
        // hides the overlap.
        p.drawRoundedRect(QRectF(24, 40, 18, 8), 2, 2);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(8, 46, 50, 32), 3, 3);
        p.setPen(QPen(c.lighter(150), 2));
        p.drawLine(QPointF(8, 58), QPointF(58, 58));
        break;
    case SiteKind::HealthInnovation:
        // A light bulb with a cross.
        p.setPen(QPen(c.darker(150), 1.5));
        p.setBrush(c);
        p.drawEllipse(QPointF(33, 52), 16, 16);
        p.setBrush(QColor(150, 150, 160));
        // The socket starts where the bulb ends, at 52 + 16 = 68.
        p.drawRect(QRectF(26, 68, 14, 12));
        cross(p, QPointF(33, 52), 8, 5, Qt::white);
        break;
    case SiteKind::MutualInsurers:
        // An umbrella over a heart.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 110, 0));
        // drawPie counts in sixteenths of a degree, so 180 * 16 is a half turn: the upper half of
        // the ellipse. Its flat side lies at 34 + 40 / 2 = 54, where the handle begins.
        p.drawPie(QRectF(6, 34, 54, 40), 0, 180 * 16);
        p.setPen(QPen(QColor(90, 60, 30), 2));
        p.drawLine(QPointF(33, 54), QPointF(33, 82));
        heart(p, QPointF(33, 72), 7, c);
        break;
    case SiteKind::HealthPortal:
        heart(p, mid, 18, c);
        p.setPen(QPen(Qt::white, 2));
        // The pulse line must follow the heart to be seen on it. With s = 18 the heart spans about
        // x = 15 to 51, and the line stays within it from 16 to 50.
        p.drawPolyline(QPolygonF({QPointF(16, 56), QPointF(26, 56), QPointF(30, 48),
                                  QPointF(35, 64), QPointF(39, 56), QPointF(50, 56)}));
        break;
    case SiteKind::Physiotherapy:
        // A person stretching an arm.
        person(p, QPointF(30, 42), c);
        // person() leaves the painter without a pen, so the arm needs one of its own; the round
        // cap makes a hand of its free end.
        p.setPen(QPen(c, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(38, 54), QPointF(54, 40));
        break;
    case SiteKind::Midwives:
        // A baby in its blanket.
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QRectF(10, 48, 46, 30));
        p.setBrush(QColor(250, 220, 190));
        // The face goes over the blanket's upper left edge, so it has to be drawn second.
        p.drawEllipse(QPointF(22, 52), 10, 10);
        break;
    case SiteKind::Pharmacists:
        cross(p, mid, 20, 13, c);
        break;
    case SiteKind::RegionalHealth:
        // A region with a pin.
        p.setPen(QPen(c.darker(140), 1.5));
        p.setBrush(c.lighter(130));
        p.drawPolygon(QPolygonF({QPointF(10, 50), QPointF(24, 38), QPointF(44, 40), QPointF(56, 54),
                                 QPointF(50, 76), QPointF(28, 82), QPointF(12, 70)}));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(210, 40, 40));
        p.drawEllipse(QPointF(33, 54), 6, 6);
        // The triangle's upper edge, 10 wide at y = 56, lies inside the round head of radius 6, so
        // the two shapes join into one pin with its point at (33, 66).
        p.drawPolygon(QPolygonF({QPointF(28, 56), QPointF(38, 56), QPointF(33, 66)}));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(33, 54), 2, 2);
        break;
    }
}

} // namespace

// Paints a new pixmap on each call and keeps none. Like any QPixmap, it needs the application
// object to exist first.
QPixmap siteThumbnail(SiteKind kind) {
    QPixmap pixmap(120, 90);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const Look look = lookOf(kind);
    // Has to precede drawMotif, since its background fill would wipe out the motif.
    drawPage(p, look);
    drawMotif(p, kind, look.motif);
    return pixmap;
}

} // namespace vorandel::reference
