/*
 * Switches a label between two looks through a single routine, run once by the constructor and
 * then at each enter and leave of the pointer. The captions are read only at those switches, so
 * one assigned in between shows at the next switch. The address is read at the click itself.
 */
#include "reference/url_label.h"

#include "platform/url_opener.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QUrl>

namespace vorandel::reference {

UrlLabel::UrlLabel(const QString& caption, const QString& url, platform::UrlOpener& opener,
                   const QFont& font, QWidget* parent)
    : QLabel(parent), Caption(caption), HoverCaption(caption), Url(url), opener_(opener),
      font_(font) {
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    showLook(false);
}

void UrlLabel::showLook(bool hover) {
    hovered_ = hover;
    // Starts from the stored font each time, so the underline never carries over into the normal
    // look.
    QFont font = font_;
    font.setUnderline(hover);
    setFont(font);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, hover ? QColor(Qt::blue) : QColor(Qt::black));
    setPalette(colours);
    setAutoFillBackground(hover); // the face colour of the window, else transparent
    setText(hover ? HoverCaption : Caption);
}

void UrlLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    showLook(true);
}

void UrlLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    showLook(false);
}

void UrlLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // A press that is dragged off the label and let go outside opens nothing.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // The desktop hands the address to the browser and returns; nothing is told of the result.
    opener_.open(QUrl(Url.trimmed()));
}

} // namespace vorandel::reference
