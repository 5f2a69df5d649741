#pragma once

// A tab control of fixed size whose pages switch without laying the control out again.
// Showing a page posts a layout request up to the tab control, which then lays out its tab
// bar and page stack anew and repaints itself whole, pages included: a second full repaint
// of the grid after every click on a tab. While its tab bar wants the size it had, nothing
// has moved and the request is passed over.

#include <QEvent>
#include <QTabBar>
#include <QTabWidget>

namespace vorandel {

class SteadyTabWidget : public QTabWidget {
public:
    using QTabWidget::QTabWidget;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::LayoutRequest && isVisible()) {
            const QSize bar = tabBar()->sizeHint();
            if (laidOut_ && bar == barHint_)
                return QWidget::event(e); // skips the tab control's own relayout
            laidOut_ = true;
            barHint_ = bar;
        }
        return QTabWidget::event(e);
    }
    void showEvent(QShowEvent* e) override {
        QTabWidget::showEvent(e); // lays the control out
        laidOut_ = true;
        barHint_ = tabBar()->sizeHint();
    }

private:
    bool laidOut_ = false;
    QSize barHint_;
};

} // namespace vorandel
