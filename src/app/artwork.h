#pragma once

// The pictures of the about box and of the splash window, drawn at run time.

#include <QPixmap>

namespace vorandel {

QPixmap aboutSmallPicture(); // 60 x 48, the card file
QPixmap aboutWidePicture();  // 240 x 50, the program's name
// 400 x 260 on pure black: black is cut away from the window, so nothing inside is pure black.
QPixmap splashPicture();
QPixmap splashEmblem();   // 137 x 110, translucent
QPixmap splashTitle();    // 246 x 37
QPixmap splashSubtitle(); // 210 x 40

} // namespace vorandel
