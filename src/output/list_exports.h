#pragma once

// The main window's export commands over the visible list of the card table. One ListExports
// lives beside the main window; its menu items call:
//   " Format TXT         ", " Format RTF    ", " Format DOC"   saveList(category, ".txt" / ...)
//   " Copier la table" (Ctrl+C) and the tool button " Copier "   copyList()
//   " Exporter au  format HTML" (Ctrl+H)                         exportHtml(category, EditListe)
// category is the active tab's category name ("Médecins"), EditListe its list label (médecins).
// Errors are vorandel::Error, left to the event-loop handler; a command's information box is
// shown only once its file was written.

#include "output/card_table_grid_data.h"
#include "output/grid_text_writer.h"
#include "output/tbl_to_html.h"

#include <QFont>
#include <QString>

namespace vorandel {
class CardTable;
}
namespace vorandel::platform {
struct Seams;
}

namespace vorandel::output {

class ListExports {
public:
    ListExports(CardTable& table, platform::Seams& seams);

    // FormatTXT1Click, FormatRTF1Click, FormatHTML1Click: the grid text to the data folder's
    // category + extension (".txt", ".rtf" or ".doc": the same bytes), then the information box.
    // The current card stays where it was.
    void saveList(const QString& category, const QString& extension);

    // Copier1Click: asks; on Yes empties the clipboard, copies the grid text, then makes the
    // first card of the list the current one.
    void copyList();

    // Convertirlefichier1Click: every field of every card of the list to category + ".htm" in the
    // current directory, titled "Liste des " + listLabel, then the information box. The last card
    // of the list is current afterwards. tableFont: the font of the main window's grids.
    void exportHtml(const QString& category, const QString& listLabel,
                    const QFont& tableFont = TTblToHtml::programTableFont());

    // The grid of the category tabs (the twelve are identical) and TblToHtml1.
    GridTextWriter& grid() { return grid_; }
    TTblToHtml& TblToHtml1() { return html_; }

private:
    CardTable& table_;
    platform::Seams& seams_;
    CardTableGridData data_;
    GridDataSource source_;
    GridTextWriter grid_;
    TTblToHtml html_;
};

} // namespace vorandel::output
