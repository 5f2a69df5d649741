#pragma once

// A tab control of fixed size whose pages switch with one repaint of the new page alone.
//
// A page switch in QTabWidget repaints far more than the page: its stacked layout re-enables
// the stack's updates, which repaints the whole stack, the tab control's pane and the window
// beneath it, and showing the page posts a layout request up to the tab control, which lays
// itself out again and repaints itself whole, pages included. Here the pages are laid over the
// page stack, each an opaque widget of its own, shown and hidden by this control; the stack
// holds empty placeholders and never paints. While the tab bar wants the size it had, nothing
// has moved and a layout request is passed over. The pane is drawn once into a picture and
// copied from it: the style would draw the whole pane for every strip repainted under the tabs.

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPixmap>
#include <QStackedWidget>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>

#include <vector>

namespace vorandel {

class SteadyTabWidget : public QTabWidget {
public:
    explicit SteadyTabWidget(QWidget* parent = nullptr) : QTabWidget(parent) {
        connect(this, &QTabWidget::currentChanged, this, &SteadyTabWidget::showPage);
    }

    // A tab whose page lies over the page stack, `inset` pixels in from its corner.
    void addOverlaidPage(QWidget* page, const QString& caption, QPoint inset) {
        inset_ = inset;
        page->setParent(this);
        page->setAutoFillBackground(true);
        pages_.push_back(page);
        addTab(new QWidget, caption);
        page->setVisible(int(pages_.size()) - 1 == currentIndex());
        placePages();
    }
    QWidget* overlaidPage(int index) const { return pages_.at(std::size_t(index)); }

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::LayoutRequest && isVisible()) {
            const QSize bar = tabBar()->sizeHint();
            if (laidOut_ && bar == barHint_)
                return QWidget::event(e); // skips the tab control's own relayout
            laidOut_ = true;
            barHint_ = bar;
            const bool done = QTabWidget::event(e);
            placePages();
            return done;
        }
        return QTabWidget::event(e);
    }
    void showEvent(QShowEvent* e) override {
        QTabWidget::showEvent(e); // lays the control out
        laidOut_ = true;
        barHint_ = tabBar()->sizeHint();
        placePages();
    }
    void resizeEvent(QResizeEvent* e) override {
        QTabWidget::resizeEvent(e);
        pane_ = QPixmap();
        placePages();
    }
    void changeEvent(QEvent* e) override {
        QTabWidget::changeEvent(e);
        pane_ = QPixmap(); // style, palette or font
    }
    void paintEvent(QPaintEvent* e) override {
        if (documentMode()) {
            QTabWidget::paintEvent(e);
            return;
        }
        const qreal ratio = devicePixelRatioF();
        if (pane_.isNull() || pane_.devicePixelRatioF() != ratio) {
            pane_ = QPixmap(size() * ratio);
            pane_.setDevicePixelRatio(ratio);
            pane_.fill(Qt::transparent);
            QStylePainter p(&pane_, this);
            QStyleOptionTabWidgetFrame option;
            initStyleOption(&option);
            option.rect = style()->subElementRect(QStyle::SE_TabWidgetTabPane, &option, this);
            p.drawPrimitive(QStyle::PE_FrameTabWidget, option);
        }
        QPainter p(this);
        for (const QRect& r : e->region())
            p.drawPixmap(r, pane_, QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio));
    }

private:
    QStackedWidget* stack() const { return findChild<QStackedWidget*>(); }

    void placePages() {
        QStackedWidget* s = stack();
        if (!s)
            return;
        // The stack holds nothing to show: never repainted, it never repaints what is beneath.
        s->setUpdatesEnabled(false);
        const QPoint at = s->geometry().topLeft() + inset_;
        for (QWidget* page : pages_) {
            page->move(at);
            page->raise();
        }
    }

    void showPage(int index) {
        if (index < 0 || index >= int(pages_.size()))
            return;
        QWidget* next = pages_[std::size_t(index)];
        QWidget* focus = QApplication::focusWidget();
        bool focusWasOnAPage = false;
        for (QWidget* page : pages_)
            if (page != next && focus && (page == focus || page->isAncestorOf(focus)))
                focusWasOnAPage = true;
        next->show();
        if (focusWasOnAPage)
            next->setFocus();
        for (QWidget* page : pages_)
            if (page != next)
                page->hide();
    }

    std::vector<QWidget*> pages_;
    QPoint inset_;
    bool laidOut_ = false;
    QSize barHint_;
    QPixmap pane_;
};

} // namespace vorandel
