#pragma once

// Keeps the window painting during a long walk over a list: pending events are processed once per
// batch of rows, never per row. User input waits until the walk is over, so the list cannot be
// changed under the walk.

#include <QCoreApplication>
#include <QEventLoop>

namespace vorandel {

class EventPump {
public:
    explicit EventPump(int rowsPerBatch = 4096) : rowsPerBatch_(rowsPerBatch) {}

    // Call once per row; true when events were processed just now.
    bool row() {
        if (++rows_ < rowsPerBatch_)
            return false;
        rows_ = 0;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    }

private:
    int rowsPerBatch_;
    int rows_ = 0;
};

} // namespace vorandel
