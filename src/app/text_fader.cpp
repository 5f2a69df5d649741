/*
 * Runs two timers while visible: a slow one moves to the next line, a fast one repaints. The fade
 * is computed at each paint from the time elapsed since the line began, so late or lost frames do
 * not slow it.
 */
#include "app/text_fader.h"

#include <QPainter>
#include <QTimer>

namespace vorandel {

TextFader::TextFader(QStringList lines, int periodMs, QWidget* parent)
    : QWidget(parent), lines_(std::move(lines)), step_(new QTimer(this)), frame_(new QTimer(this)) {
    step_->setInterval(periodMs);
    connect(step_, &QTimer::timeout, this, &TextFader::next);
    // About 25 repaints a second.
    frame_->setInterval(40);
    connect(frame_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    since_.start();
}

// Wraps round: with three lines, 2 is followed by 0. The empty check avoids a modulo by zero.
void TextFader::next() {
    if (!lines_.isEmpty())
        current_ = (current_ + 1) % int(lines_.size());
    since_.restart();
    update();
}

double TextFader::strength() const {
    const double period = step_->interval();
    if (period <= 0)
        return 1.0;
    // Capped at 1, since a late step timer would otherwise make the fade-out negative. With a
    // period of 5000 ms, 1000 ms gives t = 0.2 and strength 0.5; 4500 ms gives 0.9 and again 0.5.
    const double t = qMin(1.0, since_.elapsed() / period);
    // In over the first 40 % of the period, out over the last 20 %.
    if (t < 0.4)
        return t / 0.4;
    if (t > 0.8)
        return (1.0 - t) / 0.2;
    return 1.0;
}

void TextFader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (lines_.isEmpty())
        return;
    const double s = strength();
    // Strength 0 gives 255, white on white; strength 1 gives black.
    const int grey = int(255 * (1.0 - s));
    p.setPen(QColor(grey, grey, grey));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, lines_.at(current_));
}

void TextFader::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The current line is kept, but its fade starts afresh.
    since_.restart();
    step_->start();
    frame_->start();
}

void TextFader::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    step_->stop();
    frame_->stop();
}

} // namespace vorandel
