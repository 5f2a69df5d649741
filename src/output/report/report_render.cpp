/*
 * Paints a report in one forward pass over the rows. Each band is prepared once, with a text box
 * per text item, and then painted on every page or row that needs it. y_ is the shared cursor:
 * startPage resets it, paintBand moves it down by the band's height, and the row loop reads it to
 * decide on a page break. Field values are fetched during painting, so next() must have moved to a
 * row before its detail band is painted.
 */
#include "output/report/report_render.h"

#include "dbase/error.h"
#include "output/event_pump.h"
#include "output/report/pictures.h"
#include "output/report/text_box.h"

#include <QDate>
#include <QLinearGradient>
#include <QList>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

#include <memory>
#include <vector>

namespace vorandel::report {

namespace {

// A frame or edge line: one pixel of the screen the templates were drawn on.
constexpr double thinLineMm = 25.4 / 96;
// Memo text keeps off its frame.
constexpr double memoInsetMm = 0.5;

// Binding the font to the device resolves its point size at that device's resolution, so measured
// widths match the painted ones.
QFont deviceFont(const Font& f, QPaintDevice& device) {
    QFont font(QString::fromLatin1(f.family));
    font.setPointSizeF(f.points);
    font.setBold(f.bold);
    font.setStyleStrategy(QFont::PreferOutline);
    return QFont(font, &device);
}

bool isText(ItemKind kind) {
    return kind == ItemKind::Label || kind == ItemKind::Field || kind == ItemKind::Date ||
           kind == ItemKind::Memo;
}

class Renderer {
public:
    Renderer(const Report& report, RowSource& rows, QPagedPaintDevice& device)
        : report_(report), rows_(rows), device_(device) {}

    int run();

private:
    // item points into the report, whose bands must therefore stay unchanged until the run ends.
    struct Prepared {
        const Item* item;
        std::unique_ptr<TextBox> text; // text items only
    };
    struct PreparedBand {
        const Band* band = nullptr;
        std::vector<Prepared> items;
    };

    PreparedBand prepare(BandKind kind);
    double px(double mm) const { return mm * dpi_ / 25.4; }
    void startPage(bool first);
    void finishPage();
    void paintBand(PreparedBand& band, bool emptyRow);
    void paintItem(Prepared& p, bool emptyRow);

    const Report& report_;
    RowSource& rows_;
    QPagedPaintDevice& device_;
    QPainter painter_;
    qreal dpi_ = 72;
    QPointF origin_; // the band area's top left corner in painter coordinates
    double y_ = 0;   // mm from the band area's top
    int pages_ = 0;
    QString today_;
    Pictures pictures_;
    PreparedBand header_, title_, columns_, detail_, footer_;
    QList<QRectF> edges_; // the edge lines of the band being painted
};

Renderer::PreparedBand Renderer::prepare(BandKind kind) {
    PreparedBand out;
    out.band = report_.band(kind);
    if (!out.band)
        return out;
    for (const Item& item : out.band->items) {
        Prepared p{&item, nullptr};
        // Each text item owns its box, so text repeated from page to page can re-use its layout.
        if (isText(item.kind))
            p.text = std::make_unique<TextBox>(deviceFont(item.font, device_));
        out.items.push_back(std::move(p));
    }
    return out;
}

int Renderer::run() {
    const QPageLayout layout = device_.pageLayout();
    // The page set-up has to be in force before begin(), which opens the first page.
    if (layout.pageSize().id() != QPageSize::A4 || layout.orientation() != QPageLayout::Portrait) {
        device_.setPageSize(QPageSize(QPageSize::A4));
        device_.setPageOrientation(QPageLayout::Portrait);
    }
    if (!painter_.begin(&device_))
        throw Error("L'impression n'a pas pu commencer");
    // px() uses dpi_, so it must be set before the origin or any item position is worked out.
    dpi_ = device_.logicalDpiY();
    // The painter's origin is the device's printable area; the bands start at the margins.
    const QRect paint = device_.pageLayout().paintRectPixels(int(dpi_));
    // At 600 dpi the 10 mm margin is about 236 pixels from the paper's edge; if the printable area
    // starts at pixel 100, the origin is at 136. It goes negative when the device's own margin is
    // wider than 10 mm.
    origin_ = QPointF(px(marginMm) - paint.left(), px(marginMm) - paint.top());
    today_ = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);

    header_ = prepare(BandKind::PageHeader);
    title_ = prepare(BandKind::Title);
    columns_ = prepare(BandKind::ColumnHeader);
    detail_ = prepare(BandKind::Detail);
    footer_ = prepare(BandKind::PageFooter);
    // The lower limit for detail bands: a 30 mm footer gives 277 - 30 = 247 mm, no footer gives
    // 277.
    const double footerTop = bandAreaHeightMm - (footer_.band ? footer_.band->height : 0);
    const double detailHeight = detail_.band ? detail_.band->height : 0;

    output::EventPump pump(32);
    startPage(true);
    int onPage = 0;
    bool any = false;
    const auto place = [&](bool emptyRow) {
        // With 40 mm of header bands, a limit of 247 and 23 mm details, nine rows end exactly at
        // 247 and the tenth opens a new page; the tiny tolerance keeps rounding from pushing out
        // the ninth. The onPage test lets a band taller than the free space be painted on a fresh
        // page instead of leaving that page without a row.
        if (onPage > 0 && y_ + detailHeight > footerTop + 1e-6) {
            finishPage();
            startPage(false);
            onPage = 0;
        }
        paintBand(detail_, emptyRow);
        ++onPage;
    };
    while (rows_.next()) {
        any = true;
        place(false);
        pump.row();
    }
    // emptyRow keeps the data fields from asking the source for a row it does not have.
    if (!any)
        place(true);
    finishPage();
    painter_.end();
    return pages_;
}

void Renderer::startPage(bool first) {
    // The first page is already open after begin(); asking for another would leave a blank sheet
    // in front.
    if (!first)
        device_.newPage();
    ++pages_;
    y_ = 0;
    paintBand(header_, false);
    if (first)
        paintBand(title_, false);
    paintBand(columns_, false);
}

void Renderer::finishPage() {
    if (!footer_.band)
        return;
    // The footer is pinned to the foot of the area, however far down the rows reached.
    y_ = bandAreaHeightMm - footer_.band->height;
    paintBand(footer_, false);
}

// Items are painted in design order, so later ones cover earlier ones, and the edge lines come on
// top of them all. The cursor advances by the full height even if every item is hidden; a band the
// design lacks takes no space.
void Renderer::paintBand(PreparedBand& band, bool emptyRow) {
    if (!band.band)
        return;
    edges_.clear();
    for (Prepared& p : band.items)
        if (p.item->visible())
            paintItem(p, emptyRow);
    // The edge lines of the band's boxes in one go: one change of brush, not one per line.
    if (!edges_.isEmpty()) {
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(Qt::black);
        painter_.drawRects(edges_.constData(), int(edges_.size()));
    }
    y_ += band.band->height;
}

// Shapes, pictures and plain frames are finished inside the switch. Text items go on to the part
// below it, a memo after its frame has been drawn.
void Renderer::paintItem(Prepared& p, bool emptyRow) {
    const Item& item = *p.item;
    const QRectF box(origin_.x() + px(item.left), origin_.y() + px(y_ + item.top), px(item.width),
                     px(item.height));
    switch (item.kind) {
    case ItemKind::Rect:
        painter_.fillRect(box, QColor::fromRgba(item.colour));
        return;
    case ItemKind::Gradient: {
        QLinearGradient gradient(box.topLeft(), box.topRight());
        gradient.setColorAt(0, QColor::fromRgba(item.colour));
        gradient.setColorAt(1, QColor::fromRgba(item.colour2));
        painter_.fillRect(box, gradient);
        return;
    }
    case ItemKind::Picture: {
        const QPixmap pixmap = pictures_.get(item.text, box.size(), dpi_);
        if (!pixmap.isNull())
            painter_.drawPixmap(box, pixmap, QRectF(pixmap.rect()));
        return;
    }
    case ItemKind::Frame:
    case ItemKind::Memo: {
        const qreal w = px(thinLineMm);
        painter_.setPen(QPen(QColor::fromRgba(item.kind == ItemKind::Memo ? item.colour : black), w,
                             Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter_.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so shrinking the box by half the pen width keeps the
        // outline inside it.
        painter_.drawRect(box.adjusted(w / 2, w / 2, -w / 2, -w / 2));
        if (item.kind == ItemKind::Frame)
            return;
        break;
    }
    case ItemKind::Label:
    case ItemKind::Field:
    case ItemKind::Date:
        break;
    }

    // For a Field or Memo, item.text is the name of the field to read, not the text to print.
    QString text;
    if (item.kind == ItemKind::Label)
        text = item.text;
    else if (item.kind == ItemKind::Date)
        text = today_;
    else if (!emptyRow)
        text = rows_.value(item.text);

    // Queued before the empty-text return, so a cell without text still gets its edge line.
    if (item.flags & FrameRight)
        edges_.append(
            QRectF(box.right() - px(thinLineMm), box.top(), px(thinLineMm), box.height()));
    if (text.isEmpty())
        return;
    // A memo's colour belongs to its frame; its text is black.
    painter_.setPen(QColor::fromRgba(item.kind == ItemKind::Memo ? black : item.colour));
    QRectF textBox = box;
    if (item.kind == ItemKind::Memo)
        textBox =
            box.adjusted(px(memoInsetMm), px(memoInsetMm), -px(memoInsetMm), -px(memoInsetMm));
    const bool autoSize = item.flags & AutoSize;
    qreal x = textBox.left();
    // The item's left is ignored here: a text 60 mm wide on the 190 mm band starts at 65 mm.
    if (item.flags & CenterOnBand)
        x = origin_.x() + (px(bandWidthMm) - p.text->naturalWidth(text)) / 2;
    p.text->paint(painter_, text, x, textBox.top(), textBox.width(), textBox.height(), item.align,
                  autoSize);
}

} // namespace

int render(const Report& report, RowSource& rows, QPagedPaintDevice& device) {
    Renderer renderer(report, rows, device);
    return renderer.run();
}

} // namespace vorandel::report
