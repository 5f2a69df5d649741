#pragma once

// A stand-in for a window a command shows modally: it calls back when shown (what the test
// wants to see then), then closes itself, so the command returns.

#include <QDialog>
#include <QTimer>

#include <functional>
#include <utility>

namespace testing {

class ClosingDialog : public QDialog {
public:
    explicit ClosingDialog(std::function<void()> whenShown = {})
        : whenShown_(std::move(whenShown)) {}

protected:
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        if (whenShown_)
            whenShown_();
        QTimer::singleShot(0, this, &QDialog::reject);
    }

private:
    std::function<void()> whenShown_;
};

} // namespace testing
