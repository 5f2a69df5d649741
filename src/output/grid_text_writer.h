#pragma once

// The grid text of a data grid: a header line of the column titles, then one line per row of the
// grid's list, cells joined by TAB, every line ended by CR LF, in Windows-1252 with no byte-order
// mark, no quoting and no escaping. The category grids and the cities grid export through it.
//
// Rows are read by number without moving the data set's current row, so the current row is the
// same afterwards (also after a failure) and nothing bound to it repaints during the walk.

#include "output/grid_data_set.h"

#include <QList>
#include <QString>

#include <string>

namespace vorandel::platform {
class Clipboard;
}

namespace vorandel::output {

struct GridResourceStrings {
    QString noColumns = QStringLiteral("No columns defined.");
    QString noRows = QStringLiteral("Grid contains no rows to print.");
    QString noDataSource = QStringLiteral("Missing DataSource property.");
    QString noDataSet = QStringLiteral("Missing DataSource.Dataset property.");
    QString inactive = QStringLiteral("DataSource.Dataset is inactive.");
    QString copyFailed = QStringLiteral("Exception occured while copying grid to clipboard.");
    QString saveFailed = QStringLiteral("Exception occured while saving grid to file.");
};

class GridTextWriter {
public:
    GridTextWriter() = default;
    GridTextWriter(QList<GridColumn> columns, const GridDataSource* dataSource)
        : columns_(std::move(columns)), dataSource_(dataSource) {}

    void setColumns(QList<GridColumn> columns) { columns_ = std::move(columns); }
    const QList<GridColumn>& columns() const { return columns_; }
    void setDataSource(const GridDataSource* dataSource) { dataSource_ = dataSource; }

    GridResourceStrings ResourceStrings;

    // Writes the grid text to the file, replacing it whole. Errors (vorandel::Error): the texts
    // of ResourceStrings. On failure an older file of that name stays as it was.
    void SaveGridToFile(const QString& fileName);
    // Places the grid text on the clipboard as text. The caller empties the clipboard first.
    void CopyGridToClipboard(platform::Clipboard& clipboard);

private:
    GridDataSet& checkedDataSet() const;
    // The header line, then the rows; flush is called after each row with the text so far.
    template <typename Flush>
    void collect(GridDataSet& data, std::string& text, Flush&& flush) const;

    QList<GridColumn> columns_;
    const GridDataSource* dataSource_ = nullptr;
};

} // namespace vorandel::output
