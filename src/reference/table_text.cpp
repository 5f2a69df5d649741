/*
 * Builds the text in one pass over the grid: cells A and B in one row give A, TAB, B, TAB, CR LF.
 */
#include "reference/table_text.h"

#include "output/cp1252_text.h"
#include "reference/string_grid.h"

namespace vorandel::reference {

std::string tableText(const StringGrid& grid) {
    std::string text;
    for (int row = 0; row < grid.RowCount(); ++row) {
        for (int column = 0; column < grid.ColCount(); ++column) {
            output::appendCp1252(text, grid.Cells(column, row));
            text.push_back('\t');
        }
        text.append("\r\n");
    }
    return text;
}

} // namespace vorandel::reference
