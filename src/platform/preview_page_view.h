#pragma once

// The pages of the print preview in a scrolled view: one page under the other, two side by side,
// or an overview of many. A page is painted when it comes on screen and its picture is dropped
// when it leaves, so the view holds the pages on screen and nothing more; a page zoomed far
// beyond the screen is painted in its part on screen only.

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QSizeF>

#include <exception>

namespace vorandel::platform {

class PreviewPages;

class PreviewPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Fit { None, Width, Page };
    enum class Mode { Single, Facing, All };

    explicit PreviewPageView(QWidget* parent = nullptr);

    // pages painted in the pixels of a device with this resolution; null for none.
    void setPages(PreviewPages* pages, qreal deviceDpiX, qreal deviceDpiY);
    int pageCount() const;

    // 0-based; the page the view shows at its top (or, scrolled by hand, the one most seen).
    int currentPage() const { return current_; }
    void setCurrentPage(int page);

    // 1 shows a page at its size on paper.
    qreal zoom() const { return zoom_; }
    void setZoom(qreal zoom); // ends fitting
    Fit fit() const { return fit_; }
    void setFit(Fit fit);
    Mode mode() const { return mode_; }
    void setMode(Mode mode);

    // The page pictures held now: those on screen at the last paint.
    int heldPictures() const { return int(pictures_.size()); }
    // Set when a page could not be painted: no page is painted after it.
    std::exception_ptr failure() const { return failure_; }

    static constexpr qreal minZoom = 0.05;
    static constexpr qreal maxZoom = 8.0;

signals:
    void currentPageChanged(int page);
    void zoomChanged(qreal zoom);
    void paintFailed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int columns() const;
    QSizeF pageSizePixels(qreal zoom) const; // on screen, in device-independent pixels
    QSize pageSize() const;
    int rowCount() const;
    int rowHeight() const;
    QPoint pageTopLeft(int page) const; // in the contents, scrolling left out
    int contentWidth() const;
    void relayout();
    qreal zoomLimit() const;
    void applyFit();
    void updateScrollBars();
    void updateCurrentFromScroll();
    void describe();
    // The part (in page pixels) of page painted at size.
    QImage paintPage(int page, QSize size, QRect part);

    PreviewPages* pages_ = nullptr;
    qreal deviceDpiX_ = 72, deviceDpiY_ = 72;
    qreal zoom_ = 1;
    Fit fit_ = Fit::Page;
    Mode mode_ = Mode::Single;
    int current_ = 0;
    bool placing_ = false; // the scroll bars move on our own account
    QHash<int, QImage> pictures_;
    QSize picturesSize_;
    std::exception_ptr failure_;
};

} // namespace vorandel::platform
