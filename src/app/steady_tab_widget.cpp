/*
 * Keeps the real pages as direct children of the tab control, laid over a stack of empty
 * placeholders. Tab changes go through showPage, while showing, resizing and a changed tab bar
 * size lead to placePages, which puts the pages back over the stack. Painting copies from a cached
 * picture of the pane, which resizes and change events discard.
 */
#include "app/steady_tab_widget.h"

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QStackedWidget>
#include <QStyleOption>
#include <QStylePainter>
#include <QTabBar>

namespace vorandel {

SteadyTabWidget::SteadyTabWidget(QWidget* parent) : QTabWidget(parent) {
    connect(this, &QTabWidget::currentChanged, this, &SteadyTabWidget::showPage);
}

// Placeholder and page must share one index, since showPage uses the tab index to look in pages_.
// The page is stored before addTab because the first tab added becomes current and triggers
// showPage at once. The inset is shared: the latest one applies to every page.
void SteadyTabWidget::addOverlaidPage(QWidget* page, const QString& caption, QPoint inset) {
    inset_ = inset;
    page->setParent(this);
    page->setAutoFillBackground(true);
    pages_.push_back(page);
    addTab(new QWidget, caption);
    page->setVisible(int(pages_.size()) - 1 == currentIndex());
    placePages();
}

bool SteadyTabWidget::event(QEvent* e) {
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

void SteadyTabWidget::showEvent(QShowEvent* e) {
    QTabWidget::showEvent(e); // lays the control out
    laidOut_ = true;
    // Records the size this layout was made for, so that later requests with the same size are
    // passed over.
    barHint_ = tabBar()->sizeHint();
    placePages();
}

void SteadyTabWidget::resizeEvent(QResizeEvent* e) {
    QTabWidget::resizeEvent(e);
    pane_ = QPixmap();
    placePages();
}

void SteadyTabWidget::changeEvent(QEvent* e) {
    QTabWidget::changeEvent(e);
    pane_ = QPixmap(); // style, palette or font
}

void SteadyTabWidget::paintEvent(QPaintEvent* e) {
    if (documentMode()) {
        QTabWidget::paintEvent(e);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    if (pane_.isNull() || pane_.devicePixelRatioF() != ratio) {
        // The picture is held in device pixels: 400 x 300 at a ratio of 1.5 makes 600 x 450.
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
    // The source rectangle is in device pixels, the target in logical ones: at ratio 2, a strip at
    // (10, 20) of 30 x 5 comes from (20, 40), 60 x 10.
    for (const QRect& r : e->region())
        p.drawPixmap(r, pane_, QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio));
}

QStackedWidget* SteadyTabWidget::stack() const {
    return findChild<QStackedWidget*>();
}

void SteadyTabWidget::placePages() {
    QStackedWidget* s = stack();
    if (!s)
        return;
    // The stack holds nothing to show: never repainted, it never repaints what is beneath.
    s->setUpdatesEnabled(false);
    // The stack and the pages have the same parent, so the stack's position serves for them
    // unconverted. Pages are moved, never resized.
    const QPoint at = s->geometry().topLeft() + inset_;
    for (QWidget* page : pages_) {
        page->move(at);
        page->raise();
    }
}

void SteadyTabWidget::showPage(int index) {
    if (index < 0 || index >= int(pages_.size()))
        return;
    QWidget* next = pages_[std::size_t(index)];
    // Focus is noted before anything is hidden, because Qt moves it elsewhere when its widget
    // disappears.
    QWidget* focus = QApplication::focusWidget();
    bool focusWasOnAPage = false;
    for (QWidget* page : pages_)
        if (page != next && focus && (page == focus || page->isAncestorOf(focus)))
            focusWasOnAPage = true;
    // The new page appears before the old one goes, so what lies beneath is never uncovered.
    next->show();
    if (focusWasOnAPage)
        next->setFocus();
    for (QWidget* page : pages_)
        if (page != next)
            page->hide();
}

} // namespace vorandel
