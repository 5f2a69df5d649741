#pragma once

// Where a report's detail bands get their rows. The engine asks next() before every detail band
// and prints one band per true; a source that answers false at once still gets one empty band.
// A source serves one pass: a report produced twice (preview, then print) builds a new one.

#include <QString>

#include <functional>
#include <utility>

namespace vorandel::report {

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual bool next() = 0;
    // The current row's field, for the data fields and memos of the detail band.
    virtual QString value(const QString& field) const = 0;
};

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

private:
    std::function<QString(const QString&)> values_;
    bool done_ = false;
};

} // namespace vorandel::report
