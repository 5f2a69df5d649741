#pragma once

// A text laid out in a box of a report item: wrapped at word boundaries inside the box's width
// (a word wider than the box is broken), lines that would end below the box's bottom edge left
// out (the first line always prints), or on unbounded lines for a box sized to its text. The
// layout is kept until the text changes, so repeated labels are shaped once per pass.

#include "output/report/report.h"

#include <QFont>
#include <QString>
#include <QTextLayout>

#include <memory>

class QPainter;

namespace vorandel::report {

class TextBox {
public:
    explicit TextBox(const QFont& deviceFont) : font_(deviceFont) {}

    // Paints text with its box's top left at (x, y), in device units; width and height of the
    // box, align inside it; autoSize: no wrapping, no bottom edge. Returns the width of the
    // widest line painted.
    qreal paint(QPainter& painter, const QString& text, qreal x, qreal y, qreal width, qreal height,
                Align align, bool autoSize);
    // The width of the widest line of text laid out unbounded (for boxes centred on the band).
    qreal naturalWidth(const QString& text);

private:
    void layOut(const QString& text, qreal width, qreal height, Align align, bool autoSize);

    QFont font_;
    std::unique_ptr<QTextLayout> layout_;
    QString laidText_;
    qreal laidWidth_ = -1, laidHeight_ = -1;
    Align laidAlign_ = Align::Left;
    bool laidAuto_ = false;
    int shown_ = 0;
    qreal widest_ = 0;
};

} // namespace vorandel::report
