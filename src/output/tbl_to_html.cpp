/*
 * Writes a data set as an HTML table, gathering the bytes in a file writer's buffer and committing
 * them at the end. WriteHtml reads cells in blocks, as one run of bytes plus the end offset of
 * each cell, then escapes them and wraps them in the table font. A failure on the way throws
 * before the commit is reached. The current row moves once, after a successful commit.
 */
#include "output/tbl_to_html.h"

#include "base/error.h"
#include "base/event_pump.h"
#include "output/cp1252_text.h"
#include "output/whole_file_writer.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <array>
#include <numeric>
#include <string_view>
#include <vector>

namespace vorandel::output {

namespace {

// None is turned into Other, so a call without a recorded failure still raises an error with a
// failure's text.
[[noreturn]] void raiseIo(WriteFailure failure) {
    throw Error(frenchIoErrorText(failure == WriteFailure::None ? WriteFailure::Other : failure)
                    .toStdString());
}

// The entity of each byte the page escapes; empty for the bytes written as they are.
constexpr std::array<std::string_view, 256> entities = [] {
    std::array<std::string_view, 256> t{};
    t['&'] = "&amp;";
    t['<'] = "&lt;";
    t['>'] = "&gt;";
    t['"'] = "&quot;";
    return t;
}();

// Copies the stretches between escaped bytes whole. For a<b, i = 1 appends a and then the entity,
// start becomes 2, and the final append adds b.
void appendEscaped(std::string& out, std::string_view bytes) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Without the cast, bytes above 127 could be negative where char is signed and index
        // outside the table.
        const std::string_view entity = entities[static_cast<unsigned char>(bytes[i])];
        if (entity.empty())
            continue;
        out.append(bytes.data() + start, i - start);
        out.append(entity);
        start = i + 1;
    }
    out.append(bytes.data() + start, bytes.size() - start);
}

// Encoding comes first because the entity table is indexed by single bytes; the four escaped
// characters have the same codes in Windows-1252 as in ASCII.
std::string escapedCp1252(const QString& text) {
    std::string bytes;
    appendCp1252(bytes, text);
    std::string out;
    appendEscaped(out, bytes);
    return out;
}

// Falls back to 96 when there is no GUI application or no screen, so the page can also be written
// without a display.
int screenDpi() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return qRound(screen->logicalDotsPerInchY());
    return 96;
}

} // namespace

// Each part is padded to two digits: 255, 128, 0 gives #FF8000.
QString HtmlColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    return QStringLiteral("#%1%2%3")
        .arg(rgb.red(), 2, 16, QLatin1Char('0'))
        .arg(rgb.green(), 2, 16, QLatin1Char('0'))
        .arg(rgb.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QFont TTblToHtml::programTableFont() {
    QFont font(QStringLiteral("System"));
    font.setPixelSize(11);
    return font;
}

// Qt reports a point size of -1 for a font set in pixels, such as the default one, and the pixel
// size is then converted. Doubling both sides adds the half needed for rounding in whole numbers:
// 11 pixels at 96 dpi give (1584 + 96) / 192 = 8.
int TTblToHtml::pointSize() const {
    if (FontTableau.pointSize() > 0)
        return FontTableau.pointSize();
    const int pixels = FontTableau.pixelSize();
    const int dpi = PixelsPerInch > 0 ? PixelsPerInch : screenDpi();
    // Pixels to points, rounded to the nearest point.
    return (pixels * 72 * 2 + dpi) / (2 * dpi);
}

int TTblToHtml::sizeAttribute() const {
    return pointSize() / 4;
}

void TTblToHtml::WriteHtml() {
    if (!DataSource)
        throw Error("Missing DataSource property.");
    GridDataSet& data = *DataSource;
    if (!data.isActive())
        throw Error(closedTableText);

    // Opened after the checks above, so a missing or closed data set throws before the file is
    // touched.
    WholeFileWriter file(Filename);
    if (!file.open())
        raiseIo(file.failure());
    std::string& out = file.buffer();
    out.append("<HTML>\r\n<BODY bgcolor=\"");
    appendCp1252(out, HtmlColor(Colorfond));
    out.append("\">\r\n<p><font size=\"5\">");
    out.append(escapedCp1252(Titre));
    out.append("</font></p>\r\n<table border=\"1\" bgcolor=\"");
    appendCp1252(out, HtmlColor(Colortableau));
    out.append("\">\r\n");

    // Built once, as it is the same for each cell. The family name is escaped because a quote in
    // it would end the attribute.
    const std::string cellStart = "<td><font size=\"" + std::to_string(sizeAttribute()) +
                                  "\" face=\"" + escapedCp1252(FontTableau.family()) + "\">";
    const int fields = data.fieldCount();
    const int rows = data.rowCount();
    // The max keeps a negative field count from becoming a huge unsigned size.
    std::vector<int> all(std::size_t(std::max(fields, 0)));
    std::iota(all.begin(), all.end(), 0);
    // Rows are read a block at a time: one call into the data set for many cells.
    constexpr int kBlockRows = 256;
    std::string cells;
    std::vector<std::size_t> ends;
    EventPump pump;
    for (int first = 0; first < rows; first += kBlockRows) {
        // The last block may be shorter: 600 rows are read as 256, 256 and 88.
        const int count = std::min(kBlockRows, rows - first);
        cells.clear();
        ends.clear();
        if (fields > 0)
            data.appendCells(first, count, all, cells, ends);
        // The loops below index ends without a check, so there must be exactly one end per cell.
        // With no fields both sides are 0 and the rows are written empty.
        if (ends.size() != std::size_t(count) * all.size())
            raiseIo(WriteFailure::Other);
        std::size_t cell = 0, at = 0;
        for (int row = first; row < first + count; ++row) {
            out.append("<tr>\r\n");
            for (int field = 0; field < fields; ++field) {
                out.append(cellStart);
                // A cell runs from the previous end to its own: ends 3, 3, 7 give bytes 0 to 2, an
                // empty cell, and bytes 3 to 6.
                const std::string_view value(cells.data() + at, ends[cell] - at);
                at = ends[cell++];
                if (value.empty())
                    out.append("&nbsp;");
                else
                    appendEscaped(out, value);
                out.append("</font></td>\r\n");
            }
            out.append("</tr>\r\n");
            if (!file.flushIfFull())
                raiseIo(file.failure());
            // Later blocks are computed from the row count read at the start, so a closed data set
            // or a different count stops the export before the commit.
            if (pump.row() && (!data.isActive() || data.rowCount() != rows))
                raiseIo(WriteFailure::Other); // the list changed under the walk
        }
    }
    out.append("</table>\r\n</HTML>\r\n");
    if (!file.commit())
        raiseIo(file.failure());
    // Comes after the commit, so a failed export leaves the current row alone; the test avoids
    // asking for row -1 in an empty list.
    if (rows > 0)
        data.moveToRow(rows - 1);
}

} // namespace vorandel::output
