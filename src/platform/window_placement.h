#pragma once

// Where the program's windows stand: centred on the screen area, as each is specified to be.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace vorandel::platform {

// Where a window of that size stands centred on the screen area; a window larger than the area
// keeps its top left corner on it.
QPoint centredOn(const QRect& screenArea, const QSize& windowSize);

// Centres the window (its client area, before the window manager frames it) on the available
// area of its screen, or of the primary screen when it has none yet.
void centreOnScreen(QWidget& window);

} // namespace vorandel::platform
