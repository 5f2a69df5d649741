#pragma once

// The small picture at the top left of the card, search and pick-list dialogs: a stack of
// index cards under a green cross, drawn at run time so no image file is needed.

#include <QPixmap>

class QLabel;
class QWidget;

namespace vorandel::cards {

QPixmap cardPicture(int width, int height);
QLabel* pictureLabel(int width, int height, QWidget* parent);

} // namespace vorandel::cards
