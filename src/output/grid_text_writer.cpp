#include "output/grid_text_writer.h"

#include "base/error.h"
#include "base/event_pump.h"
#include "output/cp1252_text.h"
#include "output/whole_file_writer.h"
#include "platform/clipboard.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace vorandel::output {

namespace {

[[noreturn]] void raise(const QString& text) {
    throw Error(text.toStdString());
}

// Stops the walk when the list is not the one it started on.
void requireUnchanged(const GridDataSet& data, int rows) {
    if (!data.isActive() || data.rowCount() != rows)
        throw std::runtime_error("the list changed during the walk");
}

} // namespace

GridDataSet& GridTextWriter::checkedDataSet() const {
    if (columns_.isEmpty())
        raise(ResourceStrings.noColumns);
    if (!dataSource_)
        raise(ResourceStrings.noDataSource);
    if (!dataSource_->dataSet)
        raise(ResourceStrings.noDataSet);
    GridDataSet& data = *dataSource_->dataSet;
    if (!data.isActive())
        raise(ResourceStrings.inactive);
    if (data.rowCount() == 0)
        raise(ResourceStrings.noRows);
    return data;
}

namespace {

// A TAB, CR or LF inside a value (another program may have stored one) would add a column or
// a row: each becomes a blank.
void blankSeparators(std::string& text, std::size_t from) {
    const auto blank = [](char& ch) {
        if (ch == '\t' || ch == '\r' || ch == '\n')
            ch = ' ';
    };
    // Eight bytes at a time: a word without a byte below 0x0E (TAB, LF and CR are) is skipped
    // whole, the others are looked at byte by byte.
    constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    std::size_t i = from;
    for (std::uint64_t w; i + 8 <= text.size(); i += 8) {
        std::memcpy(&w, text.data() + i, 8);
        if ((w - ones * 0x0E) & ~w & highs)
            std::for_each(text.data() + i, text.data() + i + 8, blank);
    }
    std::for_each(text.data() + i, text.data() + text.size(), blank);
}

} // namespace

template <typename Flush>
void GridTextWriter::collect(GridDataSet& data, std::string& text, Flush&& flush) const {
    std::vector<int> fields; // per column; -1 for a column without a field
    std::vector<int> read;   // the fields read, in column order
    fields.reserve(std::size_t(columns_.size()));
    for (qsizetype c = 0; c < columns_.size(); ++c) {
        if (c > 0)
            text.push_back('\t');
        appendCp1252(text, columns_[c].title);
        fields.push_back(data.fieldIndex(columns_[c].field));
        if (fields.back() >= 0)
            read.push_back(fields.back());
    }
    text.append("\r\n");

    const int rows = data.rowCount();
    EventPump pump;
    // Rows are read a block at a time: one call into the data set for many cells.
    constexpr int kBlockRows = 256;
    std::string cells;
    std::vector<std::size_t> ends;
    for (int first = 0; first < rows; first += kBlockRows) {
        const int count = std::min(kBlockRows, rows - first);
        cells.clear();
        ends.clear();
        if (!read.empty())
            data.appendCells(first, count, read, cells, ends);
        if (ends.size() != std::size_t(count) * read.size())
            throw std::runtime_error("cells missing from the block");
        blankSeparators(cells, 0);
        std::size_t cell = 0, at = 0;
        for (int row = first; row < first + count; ++row) {
            for (std::size_t c = 0; c < fields.size(); ++c) {
                if (c > 0)
                    text.push_back('\t');
                if (fields[c] >= 0) {
                    text.append(cells, at, ends[cell] - at);
                    at = ends[cell++];
                }
            }
            text.append("\r\n");
            flush();
            if (pump.row())
                requireUnchanged(data, rows);
        }
    }
}

void GridTextWriter::SaveGridToFile(const QString& fileName) {
    GridDataSet& data = checkedDataSet();
    bool written = false;
    try {
        WholeFileWriter file(fileName);
        if (file.open()) {
            collect(data, file.buffer(), [&] {
                if (!file.flushIfFull())
                    throw std::runtime_error("write failed");
            });
            written = file.commit();
        }
    } catch (const std::exception&) {
        written = false;
    }
    if (!written)
        raise(ResourceStrings.saveFailed);
}

void GridTextWriter::CopyGridToClipboard(platform::Clipboard& clipboard) {
    GridDataSet& data = checkedDataSet();
    try {
        std::string text;
        collect(data, text, [] {});
        clipboard.setText(decodeCp1252(text));
        return;
    } catch (const std::exception&) {
    }
    raise(ResourceStrings.copyFailed);
}

} // namespace vorandel::output
