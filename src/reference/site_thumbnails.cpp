/*
 * Paints a 120 x 90 thumbnail for a kind of site: a mock browser page in the kind's bar colour,
 * with a small motif on its left half. siteThumbnail looks the kind up in siteLooks, draws the
 * page and then calls the entry's drawing function over it. The drawing functions share one
 * painter and don't restore its pen or brush, so each sets what it needs before drawing.
 */
#include "reference/site_thumbnails.h"

#include "platform/picture_drawing.h"

#include <QPainter>
#include <QPainterPath>

#include <iterator>
#include <span>

namespace vorandel::reference {

namespace {

using platform::crossPath;
using platform::drawPolygon;

// The page: a browser-like frame, a title bar, a menu line and lines of text at the right.
void drawPage(QPainter& p, const QColor& bar) {
    p.fillRect(QRect(0, 0, 120, 90), QColor(250, 250, 252));
    p.fillRect(QRect(0, 0, 120, 7), QColor(205, 208, 215));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 90, 80));
    p.drawEllipse(QPointF(4, 3.5), 1.8, 1.8);
    p.setBrush(QColor(240, 190, 60));
    p.drawEllipse(QPointF(9, 3.5), 1.8, 1.8);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(16, 1.5, 98, 4), 2, 2);
    p.fillRect(QRect(0, 7, 120, 14), bar);
    // White with partial alpha lets the bar's colour tint these two strips.
    p.fillRect(QRect(4, 11, 30, 3), QColor(255, 255, 255, 220));
    p.fillRect(QRect(4, 16, 18, 2), QColor(255, 255, 255, 150));
    p.fillRect(QRect(0, 21, 120, 5), bar.lighter(170));
    p.setPen(QPen(QColor(190, 192, 200), 2));
    // Six lines at y = 34, 42, 50, 58, 66 and 74. The third and sixth stop at x = 100 instead of
    // 114, like the ends of paragraphs. Starting at x = 68 keeps them clear of the motif.
    for (int i = 0; i < 6; ++i) {
        const int y = 34 + i * 8;
        p.drawLine(68, y, i % 3 == 2 ? 100 : 114, y);
    }
    p.setPen(QPen(QColor(170, 175, 190), 1));
    p.setBrush(Qt::NoBrush);
    // One pixel smaller than the page each way, because the stroke reaches past the rectangle's
    // right and bottom edges. It comes after the fills, which would otherwise cover it.
    p.drawRect(QRect(0, 0, 119, 89));
}

// Leaves the painter without a pen and with colour as its brush.
void cross(QPainter& p, QPointF centre, qreal arm, qreal width, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(crossPath(centre, arm, width));
}

// Two mirrored curves: from the bottom tip up the left side to the notch, then down the right side
// back to the tip. With c = (33, 51) and s = 10 the tip is at (33, 61) and the notch at (33, 47).
// The painter is left without a pen and with colour as its brush.
void heart(QPainter& p, QPointF c, qreal s, const QColor& colour) {
    QPainterPath path;
    path.moveTo(c.x(), c.y() + s);
    path.cubicTo(c.x() - 1.6 * s, c.y(), c.x() - s, c.y() - s, c.x(), c.y() - 0.4 * s);
    path.cubicTo(c.x() + s, c.y() - s, c.x() + 1.6 * s, c.y(), c.x(), c.y() + s);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
}

// One cubic piece of a curve: its two control points and its end.
struct CurvePiece {
    QPointF control1, control2, end;
};

// Each piece starts where the one before it ended. The path isn't closed here: an outline that
// needs a complete stroke must end at its own start, as toothOutline does.
QPainterPath curve(QPointF start, std::span<const CurvePiece> pieces) {
    QPainterPath path(start);
    for (const CurvePiece& piece : pieces)
        path.cubicTo(piece.control1, piece.control2, piece.end);
    return path;
}

// The drawing of each kind of site, in the area (4, 28) - (62, 86), in its motif colour.

void speechBubbleWithHeart(QPainter& p, const QColor& c) {
    p.setPen(QPen(c.darker(130), 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(8, 34, 50, 34), 8, 8);
    p.drawLine(QPointF(18, 68), QPointF(14, 80));
    heart(p, QPointF(33, 51), 10, c);
}

constexpr QPointF vanCab[] = {{42, 52}, {54, 52}, {60, 62}, {60, 70}, {42, 70}};

void ambulance(QPainter& p, const QColor& c) {
    p.setPen(QPen(c.darker(140), 1.5));
    p.setBrush(Qt::white);
    // The body's right edge is x = 6 + 36 = 42 and its bottom y = 44 + 26 = 70, where vanCab joins
    // it; moving one means moving the other.
    p.drawRect(QRectF(6, 44, 36, 26));
    drawPolygon(p, vanCab);
    p.setBrush(QColor(200, 40, 40));
    p.drawRect(QRectF(8, 40, 6, 4));
    cross(p, QPointF(24, 57), 7, 4, QColor(200, 40, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 45));
    // The wheels span y = 66 to 78 and are drawn last so that they cover the van's lower edge at
    // 70.
    p.drawEllipse(QPointF(16, 72), 6, 6);
    p.drawEllipse(QPointF(50, 72), 6, 6);
}

void healthCard(QPainter& p, const QColor& c) {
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
}

// The outline runs clockwise from the crown's left corner: over the top, down the right side to a
// root ending at y = 84, up to the gap at y = 68, down the left root and back to this point.
constexpr QPointF toothStart(18, 38);
constexpr CurvePiece toothOutline[] = {
    {{24, 34}, {30, 40}, {33, 39}}, {{36, 40}, {42, 34}, {48, 38}}, {{54, 44}, {50, 58}, {46, 64}},
    {{44, 76}, {42, 84}, {39, 84}}, {{36, 84}, {36, 68}, {33, 68}}, {{30, 68}, {30, 84}, {27, 84}},
    {{24, 84}, {22, 76}, {20, 64}}, {{16, 58}, {12, 44}, {18, 38}}};

void tooth(QPainter& p, const QColor& c) {
    p.setPen(QPen(c.darker(150), 1.5));
    p.setBrush(Qt::white);
    p.drawPath(curve(toothStart, toothOutline));
}

void booksOnShelf(QPainter& p, const QColor& c) {
    p.setPen(QPen(QColor(60, 40, 30), 1));
    // The three books differ in height but all end at y = 80, where the shelf begins: 40 + 40, 36
    // + 44 and 44 + 36.
    p.setBrush(c);
    p.drawRect(QRectF(10, 40, 12, 40));
    p.setBrush(QColor(60, 110, 170));
    p.drawRect(QRectF(23, 36, 12, 44));
    p.setBrush(QColor(170, 60, 60));
    p.drawRect(QRectF(36, 44, 12, 36));
    p.fillRect(QRectF(6, 80, 50, 3), QColor(120, 90, 60));
}

constexpr QPointF serpentTail(33, 80);
// Both pieces start and end on the staff at x = 33, with control points at x = 20 and then 46, so
// the body swings to the left and then to the right of it.
constexpr CurvePiece serpent[] = {{{20, 74}, {46, 66}, {33, 60}}, {{20, 54}, {46, 46}, {33, 40}}};

void staffWithSerpent(QPainter& p, const QColor& c) {
    p.setPen(QPen(c.darker(130), 3));
    p.drawLine(QPointF(33, 34), QPointF(33, 84));
    p.setPen(QPen(QColor(30, 120, 60), 2.5));
    // The curve is open, and a brush would fill the areas between its bends and the staff.
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve(serpentTail, serpent));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 120, 60));
    p.drawEllipse(QPointF(35, 39), 3, 2.5);
}

void briefcase(QPainter& p, const QColor& c) {
    p.setPen(QPen(c.darker(150), 2));
    p.setBrush(Qt::NoBrush);
    // The handle goes first: it reaches down to y = 48, and the case, starting at 46, covers its
    // lower edge.
    p.drawRoundedRect(QRectF(24, 40, 18, 8), 2, 2);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(8, 46, 50, 32), 3, 3);
    p.setPen(QPen(c.lighter(150), 2));
    p.drawLine(QPointF(8, 58), QPointF(58, 58));
}

void bulbWithCross(QPainter& p, const QColor& c) {
    p.setPen(QPen(c.darker(150), 1.5));
    p.setBrush(c);
    p.drawEllipse(QPointF(33, 52), 16, 16);
    p.setBrush(QColor(150, 150, 160));
    p.drawRect(QRectF(26, 68, 14, 12));
    cross(p, QPointF(33, 52), 8, 5, Qt::white);
}

void umbrellaOverHeart(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 110, 0));
    // drawPie counts in sixteenths of a degree from three o'clock, so 180 * 16 is the upper half
    // of the ellipse. Of the 40 high rectangle only y = 34 to 54 is filled, and the handle starts
    // at 54.
    p.drawPie(QRectF(6, 34, 54, 40), 0, 180 * 16);
    p.setPen(QPen(QColor(90, 60, 30), 2));
    p.drawLine(QPointF(33, 54), QPointF(33, 82));
    // Drawn over the handle, whose end still shows below the heart: the tip is at 72 + 7 = 79, the
    // handle's end at 82.
    heart(p, QPointF(33, 72), 7, c);
}

constexpr QPointF pulse[] = {{16, 56}, {26, 56}, {30, 48}, {35, 64}, {39, 56}, {50, 56}};

void heartWithPulse(QPainter& p, const QColor& c) {
    heart(p, QPointF(33, 57), 18, c);
    p.setPen(QPen(Qt::white, 2));
    // A polyline is never filled, so the brush left behind by heart has no effect here.
    p.drawPolyline(pulse, static_cast<int>(std::size(pulse)));
}

void personStretching(QPainter& p, const QColor& c) {
    const QPointF head(30, 42);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(head, 6, 6);
    QPainterPath body;
    // The body hangs from head: with (30, 42) its base is at y = 74, its top at y = 51, and it
    // spans x = 18 to 42. The arm below has fixed coordinates and doesn't follow when head moves.
    body.moveTo(head.x() - 12, head.y() + 32);
    body.quadTo(head.x() - 12, head.y() + 9, head.x(), head.y() + 9);
    body.quadTo(head.x() + 12, head.y() + 9, head.x() + 12, head.y() + 32);
    body.closeSubpath();
    p.drawPath(body);
    p.setPen(QPen(c, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(38, 54), QPointF(54, 40));
}

void babyInBlanket(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // The blanket comes first so that the face lies over its upper left part.
    p.drawEllipse(QRectF(10, 48, 46, 30));
    p.setBrush(QColor(250, 220, 190));
    p.drawEllipse(QPointF(22, 52), 10, 10);
}

void pharmacyCross(QPainter& p, const QColor& c) {
    cross(p, QPointF(33, 57), 20, 13, c);
}

constexpr QPointF region[] = {{10, 50}, {24, 38}, {44, 40}, {56, 54}, {50, 76}, {28, 82}, {12, 70}};
// The triangle's upper corners lie inside the pin's circle, 5 across and 2 down from its centre
// against a radius of 6, so the two shapes merge into one pin with its tip at (33, 66).
constexpr QPointF pinPoint[] = {{28, 56}, {38, 56}, {33, 66}};

void regionWithPin(QPainter& p, const QColor& c) {
    p.setPen(QPen(c.darker(140), 1.5));
    p.setBrush(c.lighter(130));
    drawPolygon(p, region);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 40, 40));
    p.drawEllipse(QPointF(33, 54), 6, 6);
    drawPolygon(p, pinPoint);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(33, 54), 2, 2);
}

struct SiteLook {
    SiteKind kind;
    QColor bar;   // the page's title bar
    QColor motif; // the drawing on the page
    void (*drawMotif)(QPainter&, const QColor& motif);
};

// One entry per kind, in the order of SiteKind.
constexpr SiteLook siteLooks[] = {
    {SiteKind::PatientAdvice, QColor(0, 140, 150), QColor(230, 90, 60), speechBubbleWithHeart},
    {SiteKind::Ambulances, QColor(200, 40, 40), QColor(40, 90, 180), ambulance},
    {SiteKind::HealthInsurance, QColor(0, 90, 170), QColor(0, 150, 200), healthCard},
    {SiteKind::DentalSurgeons, QColor(60, 120, 180), QColor(120, 170, 210), tooth},
    {SiteKind::MedicalDirectories, QColor(90, 60, 150), QColor(140, 100, 60), booksOnShelf},
    {SiteKind::OrderOfDoctors, QColor(20, 50, 120), QColor(180, 140, 40), staffWithSerpent},
    {SiteKind::SalesRepresentatives, QColor(70, 70, 80), QColor(130, 80, 40), briefcase},
    {SiteKind::HealthInnovation, QColor(0, 150, 110), QColor(240, 190, 30), bulbWithCross},
    {SiteKind::MutualInsurers, QColor(220, 110, 0), QColor(220, 60, 90), umbrellaOverHeart},
    {SiteKind::HealthPortal, QColor(40, 100, 200), QColor(220, 40, 60), heartWithPulse},
    {SiteKind::Physiotherapy, QColor(0, 120, 90), QColor(60, 110, 170), personStretching},
    {SiteKind::Midwives, QColor(170, 60, 130), QColor(240, 160, 180), babyInBlanket},
    {SiteKind::Pharmacists, QColor(30, 130, 60), QColor(40, 170, 70), pharmacyCross},
    {SiteKind::RegionalHealth, QColor(30, 60, 140), QColor(90, 150, 90), regionWithPin},
};

// Lets siteThumbnail use a kind directly as an index. The loop alone would accept a table that
// ends too early, so the count is compared as well. That bound takes RegionalHealth as the last
// kind; a kind added after it must replace it here.
constexpr bool inKindOrder() {
    for (std::size_t i = 0; i < std::size(siteLooks); ++i)
        if (siteLooks[i].kind != static_cast<SiteKind>(i))
            return false;
    return std::size(siteLooks) == static_cast<std::size_t>(SiteKind::RegionalHealth) + 1;
}
static_assert(inKindOrder(), "siteLooks holds each SiteKind once, at its own index");

} // namespace

QPixmap siteThumbnail(SiteKind kind) {
    // kind must be one of the enumerators, as its value is the index without a further check.
    const SiteLook& look = siteLooks[static_cast<std::size_t>(kind)];
    QPixmap pixmap(120, 90);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A new pixmap's contents are undefined; the page fills the whole area, so it has to come
    // before the motif.
    drawPage(p, look.bar);
    look.drawMotif(p, look.motif);
    return pixmap;
}

} // namespace vorandel::reference
