#pragma once

// Where a report's detail bands get their rows. The engine asks next() before every detail band
// and prints one band per true; a source that answers false at once still gets one empty band.
// A source serves one pass: a report produced twice (preview, then print) builds a new one.
// A source that knows its rows and can go to any of them says so (rowCount, seek): the preview
// then lays its pages out without a pass and paints a page without the rows before it.

#include <QString>

#include <functional>
#include <memory>
#include <utility>

namespace vorandel::report {

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual bool next() = 0;
    // The current row's field, for the data fields and memos of the detail band.
    virtual QString value(const QString& field) const = 0;
    // The number of rows, or -1 when only a pass can tell.
    virtual qint64 rowCount() const { return -1; }
    // Only when rowCount() is known: the next next() gives row (0-based).
    virtual void seek(qint64 row) { Q_UNUSED(row); }
};

// Makes a source for a new pass.
using RowSourceFactory = std::function<std::unique_ptr<RowSource>()>;

// The need-data contract: the callback sets the labels of the next row and says whether there
// was one (QuickRepNeedData setting MoreData). It is called once more after the last row, and
// must then answer false without touching the labels.
class NeedDataRows : public RowSource {
public:
    explicit NeedDataRows(std::function<bool()> needData) : needData_(std::move(needData)) {}
    bool next() override { return needData_(); }
    QString value(const QString&) const override { return {}; }

private:
    std::function<bool()> needData_;
};

// One detail band, its fields read through values (empty when not given).
class SingleBand : public RowSource {
public:
    explicit SingleBand(std::function<QString(const QString&)> values = {})
        : values_(std::move(values)) {}
    bool next() override { return !std::exchange(done_, true); }
    QString value(const QString& field) const override {
        return values_ ? values_(field) : QString();
    }
    qint64 rowCount() const override { return 1; }
    void seek(qint64 row) override { done_ = row > 0; }

private:
    std::function<QString(const QString&)> values_;
    bool done_ = false;
};

} // namespace vorandel::report
