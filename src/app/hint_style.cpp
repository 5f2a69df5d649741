#include "app/hint_style.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleOption>
#include <QToolTip>

namespace vorandel {

namespace {

const QColor hintFrame(255, 128, 0);
const QColor hintBackground(255, 255, 225);

class HintStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element != PE_PanelTipLabel) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        painter->save();
        painter->fillRect(option->rect, option->palette.toolTipBase());
        painter->setPen(QPen(hintFrame, 0));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }

    // The text where the style sheet put it: its frame and padding (two pixels) came on top of
    // the frame width the tool tip takes for its margin.
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_ToolTipLabelFrameWidth)
            return 4;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

void installHintStyle(QApplication& app) {
    // Over the style in use (the platform's, or the one the command line chose).
    app.setStyle(new HintStyle(QApplication::style()->name()));
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, hintBackground);
    palette.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(palette);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    QToolTip::setFont(font);
}

} // namespace vorandel
