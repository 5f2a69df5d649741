#pragma once

// The HTML page of a list: every field of every row as one table, one element per line, CR LF
// line ends, Windows-1252, no character-set declaration.
//
// Cell text is escaped (&, <, >, " as entities), the binary field included: card values are
// outside input placed into a page a browser renders.

#include "output/grid_data_set.h"

#include <QColor>
#include <QFont>
#include <QString>

namespace vorandel::output {

// "#RRGGBB", upper-case hexadecimal digits.
QString HtmlColor(const QColor& color);

class TTblToHtml {
public:
    explicit TTblToHtml(GridDataSet& dataSource) : DataSource(&dataSource) {}

    GridDataSet* DataSource;
    QString Titre;
    QString Filename; // relative names resolve against the current directory
    QColor Colorfond = Qt::white;
    QColor Colortableau = Qt::white;
    QFont FontTableau = programTableFont();
    // Resolution the font's pixel height is turned into points with; 0: the primary screen's.
    int PixelsPerInch = 0;

    // Writes the page, replacing Filename whole; afterwards the last row is the current one.
    // Rows are read without moving the current row; the window repaints between batches of rows.
    // Errors (vorandel::Error): the French input/output texts ("Accès au fichier refusé"...);
    // an older file stays as it was.
    void WriteHtml();

    // The font's point size divided by 4, remainder dropped.
    int sizeAttribute() const;

    // "System", 11 pixels high: the main window's table font.
    static QFont programTableFont();

private:
    int pointSize() const;
};

} // namespace vorandel::output
