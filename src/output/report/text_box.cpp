/*
 * Breaks one item's text into lines and paints them, keeping the last layout so that the same text
 * in the same box is not laid out again. paint and naturalWidth both go through layOut, which
 * leaves the number of lines to draw in shown_ and the widest line in widest_.
 */
#include "output/report/text_box.h"

#include <QPainter>
#include <QTextOption>

#include <algorithm>

namespace vorandel::report {

namespace {

// Line breaks of memos (CR LF, LF or CR) become the layout's own line separator.
QString withLineSeparators(const QString& text) {
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString out = text;
    // The pair must be replaced first, or each CR LF would give two line breaks.
    out.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    out.replace(QLatin1Char('\n'), QChar::LineSeparator);
    out.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return out;
}

Qt::Alignment qtAlign(Align align) {
    switch (align) {
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

constexpr qreal unbounded = 1e9;

} // namespace

void TextBox::layOut(const QString& text, qreal width, qreal height, Align align, bool autoSize) {
    // Every argument is compared with the one last laid out; a new argument that affects the lines
    // must be compared here and stored at the end.
    if (layout_ && text == laidText_ && width == laidWidth_ && height == laidHeight_ &&
        align == laidAlign_ && autoSize == laidAuto_)
        return;
    // One layout object per box, re-used: only its text and lines change.
    if (!layout_)
        layout_ = std::make_unique<QTextLayout>(QString(), font_);
    layout_->setText(withLineSeparators(text));
    QTextOption option;
    option.setWrapMode(autoSize ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Auto-size lines get an enormous width, in which centring or right alignment would push the
    // text far off the page.
    option.setAlignment(autoSize ? Qt::AlignLeft : qtAlign(align));
    layout_->setTextOption(option);
    layout_->setCacheEnabled(true);
    shown_ = 0;
    widest_ = 0;
    qreal y = 0;
    layout_->beginLayout();
    // In a box 50 pixels high, lines of 20 pixels stop after two, since the third would end at 60.
    // The first line is kept even if it is too tall, and auto-size text ignores the height.
    for (;;) {
        QTextLine line = layout_->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(autoSize ? unbounded : width);
        // A line that would end below the box is not printed, nor any after it.
        if (!autoSize && shown_ > 0 && y + line.height() > height + 0.5)
            break;
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest_ = std::max(widest_, line.naturalTextWidth());
        ++shown_;
    }
    layout_->endLayout();
    laidText_ = text;
    laidWidth_ = width;
    laidHeight_ = height;
    laidAlign_ = align;
    laidAuto_ = autoSize;
}

qreal TextBox::paint(QPainter& painter, const QString& text, qreal x, qreal y, qreal width,
                     qreal height, Align align, bool autoSize) {
    if (text.isEmpty())
        return 0;
    layOut(text, width, height, align, autoSize);
    // A line rejected for height may still be in the layout, so the count comes from shown_.
    for (int i = 0; i < shown_; ++i)
        layout_->lineAt(i).draw(&painter, QPointF(x, y));
    return widest_;
}

// This replaces the kept layout, so a following paint with a real box size lays the text out
// again. Text with several lines gives the width of the widest.
qreal TextBox::naturalWidth(const QString& text) {
    if (text.isEmpty())
        return 0;
    layOut(text, unbounded, unbounded, Align::Left, true);
    return widest_;
}

} // namespace vorandel::report
