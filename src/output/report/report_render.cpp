#include "output/report/report_render.h"

#include "base/error.h"
#include "base/event_pump.h"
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

#include <limits>
#include <memory>
#include <vector>

namespace vorandel::report {

namespace {

// A frame or edge line: one pixel of the screen the templates were drawn on.
constexpr double thinLineMm = 25.4 / 96;
// Memo text keeps off its frame.
constexpr double memoInsetMm = 0.5;

QFont deviceFont(const Font& f, const QPaintDevice& device) {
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

} // namespace

// Paints the bands of one report page after page, onto whatever painter each page is given;
// the fonts, text layouts and pictures are made once for the device and kept.
class PagePainter {
public:
    PagePainter(const Report& report, const QPaintDevice& device);

    qreal dpi() const { return dpi_; }
    double marginPx() const { return px(marginMm); } // the page margin, in device pixels
    // How many detail bands a page holds: at least one, every row when they have no height.
    qint64 capacity(bool first) const;
    // Starts a page on painter, the band area's top left corner at origin (device pixels):
    // the page header, on the first page the title, the column header. Field items read rows.
    void beginPage(QPainter& painter, QPointF origin, bool first, RowSource& rows);
    // One detail band of the current row, or the empty band of a source with no row.
    void detail(bool emptyRow);
    void endPage();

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

    PreparedBand prepare(const Report& report, const QPaintDevice& device, BandKind kind);
    double px(double mm) const { return mm * dpi_ / 25.4; }
    static double heightOf(const PreparedBand& b) { return b.band ? b.band->height : 0; }
    void paintBand(PreparedBand& band, bool emptyRow);
    void paintItem(Prepared& p, bool emptyRow);

    qreal dpi_ = 72;
    QString today_;
    Pictures pictures_;
    PreparedBand header_, title_, columns_, detail_, footer_;
    QPainter* painter_ = nullptr;
    RowSource* rows_ = nullptr;
    QPointF origin_;      // the band area's top left corner in painter coordinates
    double y_ = 0;        // mm from the band area's top
    QList<QRectF> edges_; // the edge lines of the band being painted
};

PagePainter::PagePainter(const Report& report, const QPaintDevice& device)
    : dpi_(device.logicalDpiY()),
      today_(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat)),
      header_(prepare(report, device, BandKind::PageHeader)),
      title_(prepare(report, device, BandKind::Title)),
      columns_(prepare(report, device, BandKind::ColumnHeader)),
      detail_(prepare(report, device, BandKind::Detail)),
      footer_(prepare(report, device, BandKind::PageFooter)) {}

PagePainter::PreparedBand PagePainter::prepare(const Report& report, const QPaintDevice& device,
                                               BandKind kind) {
    PreparedBand out;
    out.band = report.band(kind);
    if (!out.band)
        return out;
    for (const Item& item : out.band->items) {
        Prepared p{&item, nullptr};
        if (isText(item.kind))
            p.text = std::make_unique<TextBox>(deviceFont(item.font, device));
        out.items.push_back(std::move(p));
    }
    return out;
}

qint64 PagePainter::capacity(bool first) const {
    const double detailHeight = heightOf(detail_);
    if (detailHeight <= 0)
        return std::numeric_limits<qint64>::max();
    // The same sums, in the same order, as the painting: the breaks fall where it fills a page.
    double y = 0;
    y += heightOf(header_);
    if (first)
        y += heightOf(title_);
    y += heightOf(columns_);
    const double footerTop = bandAreaHeightMm - heightOf(footer_);
    qint64 n = 0;
    while (n == 0 || y + detailHeight <= footerTop + 1e-6) {
        y += detailHeight;
        ++n;
    }
    return n;
}

void PagePainter::beginPage(QPainter& painter, QPointF origin, bool first, RowSource& rows) {
    painter_ = &painter;
    rows_ = &rows;
    origin_ = origin;
    y_ = 0;
    paintBand(header_, false);
    if (first)
        paintBand(title_, false);
    paintBand(columns_, false);
}

void PagePainter::detail(bool emptyRow) {
    paintBand(detail_, emptyRow);
}

void PagePainter::endPage() {
    if (footer_.band) {
        y_ = bandAreaHeightMm - footer_.band->height;
        paintBand(footer_, false);
    }
    painter_ = nullptr;
    rows_ = nullptr;
}

void PagePainter::paintBand(PreparedBand& band, bool emptyRow) {
    if (!band.band)
        return;
    edges_.clear();
    for (Prepared& p : band.items)
        if (p.item->visible())
            paintItem(p, emptyRow);
    // The edge lines of the band's boxes in one go: one change of brush, not one per line.
    if (!edges_.isEmpty()) {
        painter_->setPen(Qt::NoPen);
        painter_->setBrush(Qt::black);
        painter_->drawRects(edges_.constData(), int(edges_.size()));
    }
    y_ += band.band->height;
}

void PagePainter::paintItem(Prepared& p, bool emptyRow) {
    QPainter& painter = *painter_;
    const Item& item = *p.item;
    const QRectF box(origin_.x() + px(item.left), origin_.y() + px(y_ + item.top), px(item.width),
                     px(item.height));
    switch (item.kind) {
    case ItemKind::Rect:
        painter.fillRect(box, QColor::fromRgba(item.colour));
        return;
    case ItemKind::Gradient: {
        QLinearGradient gradient(box.topLeft(), box.topRight());
        gradient.setColorAt(0, QColor::fromRgba(item.colour));
        gradient.setColorAt(1, QColor::fromRgba(item.colour2));
        painter.fillRect(box, gradient);
        return;
    }
    case ItemKind::Picture: {
        const QPixmap pixmap = pictures_.get(item.text, box.size(), dpi_);
        if (!pixmap.isNull())
            painter.drawPixmap(box, pixmap, QRectF(pixmap.rect()));
        return;
    }
    case ItemKind::Frame:
    case ItemKind::Memo: {
        const qreal w = px(thinLineMm);
        painter.setPen(QPen(QColor::fromRgba(item.kind == ItemKind::Memo ? item.colour : black), w,
                            Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box.adjusted(w / 2, w / 2, -w / 2, -w / 2));
        if (item.kind == ItemKind::Frame)
            return;
        break;
    }
    case ItemKind::Label:
    case ItemKind::Field:
    case ItemKind::Date:
        break;
    }

    QString text;
    if (item.kind == ItemKind::Label)
        text = item.text;
    else if (item.kind == ItemKind::Date)
        text = today_;
    else if (!emptyRow)
        text = rows_->value(item.text);

    if (item.flags & FrameRight)
        edges_.append(
            QRectF(box.right() - px(thinLineMm), box.top(), px(thinLineMm), box.height()));
    if (text.isEmpty())
        return;
    painter.setPen(QColor::fromRgba(item.kind == ItemKind::Memo ? black : item.colour));
    QRectF textBox = box;
    if (item.kind == ItemKind::Memo)
        textBox =
            box.adjusted(px(memoInsetMm), px(memoInsetMm), -px(memoInsetMm), -px(memoInsetMm));
    const bool autoSize = item.flags & AutoSize;
    qreal x = textBox.left();
    if (item.flags & CenterOnBand)
        x = origin_.x() + (px(bandWidthMm) - p.text->naturalWidth(text)) / 2;
    p.text->paint(painter, text, x, textBox.top(), textBox.width(), textBox.height(), item.align,
                  autoSize);
}

int render(const Report& report, RowSource& rows, QPagedPaintDevice& device) {
    const QPageLayout layout = device.pageLayout();
    if (layout.pageSize().id() != QPageSize::A4 || layout.orientation() != QPageLayout::Portrait) {
        device.setPageSize(QPageSize(QPageSize::A4));
        device.setPageOrientation(QPageLayout::Portrait);
    }
    QPainter painter;
    if (!painter.begin(&device))
        throw Error("L'impression n'a pas pu commencer");
    PagePainter pages(report, device);
    const qreal dpi = pages.dpi();
    // The painter's origin is the device's printable area; the bands start at the margins.
    const QRect paint = device.pageLayout().paintRectPixels(int(dpi));
    const double margin = pages.marginPx();
    const QPointF origin(margin - paint.left(), margin - paint.top());

    EventPump pump(32);
    int count = 1;
    pages.beginPage(painter, origin, true, rows);
    qint64 room = pages.capacity(true);
    qint64 onPage = 0;
    bool any = false;
    const auto place = [&](bool emptyRow) {
        if (onPage == room) {
            pages.endPage();
            device.newPage();
            ++count;
            pages.beginPage(painter, origin, false, rows);
            room = pages.capacity(false);
            onPage = 0;
        }
        pages.detail(emptyRow);
        ++onPage;
    };
    while (rows.next()) {
        any = true;
        place(false);
        pump.row();
    }
    if (!any)
        place(true);
    pages.endPage();
    painter.end();
    return count;
}

PagedReport::PagedReport(const Report& report, RowSourceFactory rows, const QPaintDevice& device)
    : factory_(std::move(rows)), painter_(std::make_unique<PagePainter>(report, device)) {
    std::unique_ptr<RowSource> source = factory_();
    rows_ = source->rowCount();
    if (rows_ >= 0) {
        seekable_ = std::move(source);
    } else {
        EventPump pump(32);
        rows_ = 0;
        while (source->next()) {
            ++rows_;
            pump.row();
        }
    }
    // A source with no row still prints its one empty band on one page.
    starts_.push_back(0);
    const qint64 first = painter_->capacity(true);
    const qint64 later = painter_->capacity(false);
    for (qint64 start = first; start < rows_; start += later) {
        starts_.push_back(start);
        if (later > rows_ - start)
            break;
    }
}

PagedReport::~PagedReport() = default;

void PagedReport::paintPage(QPainter& painter, int page) {
    if (page < 0 || page >= pageCount())
        return;
    const qint64 start = starts_[std::size_t(page)];
    const qint64 end = page + 1 < pageCount() ? starts_[std::size_t(page) + 1] : rows_;
    std::unique_ptr<RowSource> pass;
    RowSource* rows = seekable_.get();
    if (rows) {
        rows->seek(start);
    } else {
        pass = factory_();
        rows = pass.get();
        for (qint64 r = 0; r < start && rows->next(); ++r) {
        }
    }
    const double margin = painter_->marginPx();
    painter_->beginPage(painter, QPointF(margin, margin), page == 0, *rows);
    if (rows_ == 0) {
        painter_->detail(true);
    } else {
        for (qint64 r = start; r < end && rows->next(); ++r)
            painter_->detail(false);
    }
    painter_->endPage();
    // A need-data source goes to its end, where it is ready for the next pass.
    if (pass)
        while (pass->next()) {
        }
}

} // namespace vorandel::report
