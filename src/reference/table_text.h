#pragma once

// The table text of a string grid, for the clipboard and the save file: every row from the
// header row down, every cell followed by TAB (the last one included), CR LF after each row;
// cells as stored, neither quoted nor escaped; Windows-1252 bytes, no byte-order mark.

#include <string>

namespace vorandel::reference {

class StringGrid;

std::string tableText(const StringGrid& grid);

} // namespace vorandel::reference
