#include "platform/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace vorandel::platform {

QPoint centredOn(const QRect& screenArea, const QSize& windowSize) {
    const QRect centred =
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, windowSize, screenArea);
    // On a screen too small for it, the window keeps its caption on the screen.
    return QPoint(std::max(centred.left(), screenArea.left()),
                  std::max(centred.top(), screenArea.top()));
}

void centreOnScreen(QWidget& window) {
    const QScreen* s = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (s)
        window.setGeometry(QRect(centredOn(s->availableGeometry(), window.size()), window.size()));
}

} // namespace vorandel::platform
