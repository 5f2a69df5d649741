#pragma once

// The pictures at the top left of the system information and web links windows, drawn at run
// time on a transparent ground: a document bearing a processor chip, a document bearing the at
// sign.

#include <QPixmap>

namespace vorandel::reference {

QPixmap documentChipPicture(int size = 48);
QPixmap documentAtPicture(int size = 48);

} // namespace vorandel::reference
