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

#include <QPixmap>
#include <QTabWidget>

#include <vector>

class QStackedWidget;

namespace vorandel {

class SteadyTabWidget : public QTabWidget {
public:
    explicit SteadyTabWidget(QWidget* parent = nullptr);

    // A tab whose page lies over the page stack, `inset` pixels in from its corner.
    void addOverlaidPage(QWidget* page, const QString& caption, QPoint inset);

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QStackedWidget* stack() const;
    void placePages();
    void showPage(int index);

    std::vector<QWidget*> pages_;
    QPoint inset_;
    bool laidOut_ = false;
    QSize barHint_;
    QPixmap pane_;
};

} // namespace vorandel
