/*
 * Builds a row of three sunken labels and refreshes the outer two from one timer. Each tick reads
 * the clock once, so date and time come from the same moment, and formats both by the default
 * locale. The middle label changes only through setMessage.
 */
#include "app/status_bar.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QTimer>

namespace vorandel {

namespace {

// A width of 0 leaves the label free to stretch; the message section relies on this.
QLabel* sunkenSection(QWidget* parent, int width) {
    auto* label = new QLabel(parent);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    if (width > 0)
        label->setFixedWidth(width);
    return label;
}

} // namespace

StatusBar::StatusBar(QWidget* parent)
    : QWidget(parent), date_(sunkenSection(this, 140)), message_(sunkenSection(this, 0)),
      time_(sunkenSection(this, 140)), timer_(new QTimer(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(date_);
    layout->addWidget(message_, 1);
    layout->addWidget(time_);
    connect(timer_, &QTimer::timeout, this, &StatusBar::tick);
    // Two ticks a second keep the seconds shown from lagging by much more than half a second.
    timer_->start(500);
    // Fills both labels now; the first timeout is 500 ms away.
    tick();
}

void StatusBar::tick() {
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    date_->setText(locale.toString(now.date(), QLocale::ShortFormat));
    // The locale's long time format, without the time zone.
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    // Trimming drops the space that the removed zone letter leaves at the end.
    time_->setText(locale.toString(now.time(), format.trimmed()));
}

void StatusBar::setMessage(const QString& text) {
    message_->setText(text);
}

QString StatusBar::message() const {
    return message_->text();
}

QString StatusBar::dateText() const {
    return date_->text();
}

QString StatusBar::timeText() const {
    return time_->text();
}

} // namespace vorandel
