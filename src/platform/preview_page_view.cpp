/*
 * Shows the pages of a report in a scrollable grid of one, two or several columns. Page size
 * follows from zoom_, and the columns, rows, page positions and scroll ranges are worked out from
 * it on demand. Changes of pages, zoom, fit, mode or widget size go through relayout(), which
 * brings the scroll bars in line and keeps the current page in place. Scrolling works the other
 * way and derives the current page from the scroll position. Painting draws the pages in view and
 * keeps their images for the next paint.
 */
#include "platform/preview_page_view.h"

#include "platform/printer.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorandel::platform {

namespace {

constexpr int gap = 10;               // around the pages, in pixels
constexpr int minOverviewWidth = 150; // a page of the overview stays readable at a glance
constexpr int shadow = 3;

} // namespace

PreviewPageView::PreviewPageView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Pages de l'aperçu"));
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

void PreviewPageView::setPages(PreviewPages* pages, qreal deviceDpiX, qreal deviceDpiY) {
    pages_ = pages;
    deviceDpiX_ = deviceDpiX > 0 ? deviceDpiX : 72;
    deviceDpiY_ = deviceDpiY > 0 ? deviceDpiY : 72;
    // The kept pictures belong to the former pages, and a recorded failure would stop paintEvent()
    // from drawing the new ones. The current page is kept if the new report is long enough,
    // otherwise its last page is taken.
    pictures_.clear();
    failure_ = nullptr;
    current_ = std::clamp(current_, 0, std::max(0, pageCount() - 1));
    relayout();
    describe();
}

int PreviewPageView::pageCount() const {
    return pages_ ? pages_->pageCount() : 0;
}

int PreviewPageView::columns() const {
    switch (mode_) {
    case Mode::Single:
        break;
    case Mode::Facing:
        return 2;
    case Mode::All: {
        // The grid is about as many pages wide as high, unless the view is too narrow. Ten pages
        // ask for 4 columns (the root 3.16 rounded up), but a view 500 pixels wide has room for
        // (500 - 10) / 160 = 3.
        const int square = int(std::ceil(std::sqrt(double(std::max(1, pageCount())))));
        const int room = std::max(1, (viewport()->width() - gap) / (minOverviewWidth + gap));
        return std::clamp(square, 1, room);
    }
    }
    return 1;
}

QSizeF PreviewPageView::pageSizePixels(qreal zoom) const {
    const QSizeF mm = pages_ ? pages_->pageSizeMm() : QSizeF(210, 297);
    // Millimetres become inches, then screen pixels: 210 by 297 mm at 96 dpi and zoom 1 gives
    // about 793.7 by 1122.5, which pageSize() rounds to 794 by 1123.
    return {mm.width() / 25.4 * logicalDpiX() * zoom, mm.height() / 25.4 * logicalDpiY() * zoom};
}

QSize PreviewPageView::pageSize() const {
    const QSizeF s = pageSizePixels(zoom_);
    return {std::max(1, qRound(s.width())), std::max(1, qRound(s.height()))};
}

int PreviewPageView::rowCount() const {
    const int cols = columns();
    // Rounds up so that a partly filled last row counts: 7 pages in 3 columns give (7 + 2) / 3 = 3
    // rows.
    return (pageCount() + cols - 1) / cols;
}

int PreviewPageView::rowHeight() const {
    return pageSize().height() + gap;
}

int PreviewPageView::contentWidth() const {
    const int cols = columns();
    return cols * pageSize().width() + (cols + 1) * gap;
}

QPoint PreviewPageView::pageTopLeft(int page) const {
    const int cols = columns();
    // Centres the grid when it is narrower than the view; a wider one starts at 0 and is scrolled.
    // The result is in content coordinates, from which paintEvent() subtracts the scroll position.
    const int x0 = std::max(0, (viewport()->width() - contentWidth()) / 2);
    return {x0 + gap + (page % cols) * (pageSize().width() + gap),
            gap + (page / cols) * rowHeight()};
}

qreal PreviewPageView::zoomLimit() const {
    // The scroll bars count in int: a report of hundreds of thousands of pages zooms less far.
    const qreal rows = std::max(1, rowCount());
    // The content is rows * (page height + gap) + gap pixels high. Allowing each row its share of
    // the int range less two gaps keeps that sum within range, with some left for rounding.
    const qreal fitting =
        (std::numeric_limits<int>::max() / rows - 2 * gap) / pageSizePixels(1).height();
    return std::max(minZoom, std::min(maxZoom, fitting));
}

void PreviewPageView::applyFit() {
    if (fit_ == Fit::None || !pages_)
        return;
    const QSizeF unit = pageSizePixels(1);
    const int cols = columns();
    // The gaps do not scale, so they are taken off before dividing: one column in a view 814
    // pixels wide leaves 794, and a page 793.7 wide at zoom 1 gets a zoom of about 1.
    const qreal width = (viewport()->width() - (cols + 1) * gap) / (cols * unit.width());
    qreal zoom = width;
    if (fit_ == Fit::Page)
        zoom = std::min(width, (viewport()->height() - 2 * gap) / unit.height());
    zoom_ = std::clamp(zoom, minZoom, zoomLimit());
}

void PreviewPageView::updateScrollBars() {
    const QSize view = viewport()->size();
    const int height = rowCount() * rowHeight() + gap;
    // A new range can move the scroll bar's value, which ends in scrollContentsBy(). The flag
    // keeps updateCurrentFromScroll() from taking that for a scroll by the user and changing the
    // current page.
    placing_ = true;
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(std::max(1, view.width() / 20));
    verticalScrollBar()->setRange(0, std::max(0, height - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(std::max(1, rowHeight() / 20));
    placing_ = false;
}

void PreviewPageView::relayout() {
    const qreal before = zoom_;
    // The order matters: the fit sets the zoom, the zoom sets the scroll ranges, and
    // setCurrentPage() can reach its position only within the new ranges.
    applyFit();
    updateScrollBars();
    // The page that was current stays at the top.
    setCurrentPage(current_);
    if (pageSize() != picturesSize_)
        pictures_.clear();
    viewport()->update();
    if (zoom_ != before)
        emit zoomChanged(zoom_);
}

void PreviewPageView::setCurrentPage(int page) {
    page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    placing_ = true;
    // Scrolls to the gap above the page's row. Near the end the scroll bar may stop short of it,
    // yet current_ still becomes the requested page because placing_ holds back the update from
    // the scroll position.
    verticalScrollBar()->setValue(pageTopLeft(page).y() - gap);
    placing_ = false;
    viewport()->update();
    if (page != current_) {
        current_ = page;
        describe();
        emit currentPageChanged(page);
    }
}

void PreviewPageView::setZoom(qreal zoom) {
    // The fit is dropped first, or relayout() would compute the zoom anew. As zoom_ is already set
    // when relayout() compares it, no signal comes from there and it is emitted below.
    fit_ = Fit::None;
    zoom_ = std::clamp(zoom, minZoom, zoomLimit());
    relayout();
    emit zoomChanged(zoom_);
}

void PreviewPageView::setFit(Fit fit) {
    fit_ = fit;
    relayout();
}

void PreviewPageView::setMode(Mode mode) {
    mode_ = mode;
    // The overview shows as many pages across as the width holds; the others keep the zoom.
    if (mode == Mode::All)
        fit_ = Fit::Width;
    relayout();
}

void PreviewPageView::updateCurrentFromScroll() {
    if (placing_ || pageCount() == 0)
        return;
    // Adding half a row picks the row nearest the top of the view: with rows of 1000 pixels, a
    // position of 499 gives row 0 and 500 gives row 1. The row's first page becomes current.
    const int row = std::clamp((verticalScrollBar()->value() + rowHeight() / 2) / rowHeight(), 0,
                               std::max(0, rowCount() - 1));
    const int page = std::min(row * columns(), pageCount() - 1);
    if (page != current_) {
        current_ = page;
        describe();
        emit currentPageChanged(page);
    }
}

void PreviewPageView::describe() {
    setAccessibleDescription(
        QStringLiteral("Page %1 sur %2").arg(pageCount() ? current_ + 1 : 0).arg(pageCount()));
}

void PreviewPageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void PreviewPageView::scrollContentsBy(int, int) {
    updateCurrentFromScroll();
    viewport()->update();
}

void PreviewPageView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Home) {
        setCurrentPage(0);
        return;
    }
    if (event->key() == Qt::Key_End) {
        setCurrentPage(pageCount() - 1);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

QImage PreviewPageView::paintPage(int page, QSize size, QRect part) {
    const qreal ratio = devicePixelRatioF();
    // The image has real device pixels, while its pixel ratio lets the painter go on in logical
    // ones, so pages stay sharp on high-density screens.
    QImage image(part.size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    // Set before the scale, so this shift counts in view pixels. The scale then maps the page's
    // own units at the device's dpi to the view: 210 mm at 600 dpi is about 4961 units, drawn on
    // 794 pixels at a factor of 0.16.
    painter.translate(-part.topLeft());
    const QSizeF mm = pages_->pageSizeMm();
    painter.scale(size.width() / (mm.width() / 25.4 * deviceDpiX_),
                  size.height() / (mm.height() / 25.4 * deviceDpiY_));
    pages_->paint(painter, page);
    return image;
}

void PreviewPageView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    if (!pages_ || failure_ || pageCount() == 0)
        return;
    const QSize size = pageSize();
    const int top = verticalScrollBar()->value();
    const int left = horizontalScrollBar()->value();
    // Rows outside the view are skipped by arithmetic, so the cost of a paint does not grow with
    // the length of the report. With rows of 1133 pixels, a position of 1200 and a view 800 high,
    // both bounds are row 1.
    const int firstRow = std::max(0, (top - gap) / rowHeight());
    const int lastRow = std::min(rowCount() - 1, (top + viewport()->height()) / rowHeight());
    const int cols = columns();
    const qint64 screenArea = qint64(viewport()->width()) * viewport()->height();
    QHash<int, QImage> shown;
    picturesSize_ = size;
    for (int page = firstRow * cols; page < std::min(pageCount(), (lastRow + 1) * cols); ++page) {
        const QRect box(pageTopLeft(page) - QPoint(left, top), size);
        if (!box.intersects(viewport()->rect()))
            continue;
        // A page much larger than the screen (a high zoom) is painted in the part on screen
        // only, each time; the others are kept while they stay on screen.
        const bool whole = qint64(size.width()) * size.height() <= 2 * screenArea;
        // The part is relative to the page's own corner: a page at (-300, -100) in the view is
        // painted from its point (300, 100) on.
        const QRect part = whole ? QRect(QPoint(), size)
                                 : box.intersected(viewport()->rect()).translated(-box.topLeft());
        // Taking the picture out of the old cache lets it move into shown below; whatever is left
        // behind is dropped when shown replaces the cache.
        QImage picture = whole ? pictures_.take(page) : QImage();
        if (picture.isNull()) {
            try {
                picture = paintPage(page, size, part);
            } catch (...) {
                // The exception is kept instead of leaving the paint event. While failure_ is set,
                // later paint events return at once, so a failing page is not tried again on each
                // repaint; setPages() clears it.
                failure_ = std::current_exception();
                pictures_.clear();
                emit paintFailed();
                return;
            }
        }
        painter.fillRect(box.translated(shadow, shadow), palette().color(QPalette::Shadow));
        painter.drawImage(box.topLeft() + part.topLeft(), picture);
        if (whole)
            shown.insert(page, std::move(picture));
    }
    // What left the screen is painted again when it comes back.
    pictures_ = std::move(shown);
}

} // namespace vorandel::platform
