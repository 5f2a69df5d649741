#pragma once

// The splash window shown while the program starts: 395 x 258, centred, above every other window,
// cut to the shape of its picture (every pure black pixel taken away). Its close routine waits,
// two seconds unless told otherwise, before hiding it. It steps aside for a modal box that the
// program opens meanwhile, which it would otherwise cover.

#include <QPixmap>
#include <QWidget>

#include <memory>

namespace vorandel {

class TSplashForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultCloseWaitMs = 2000;
    explicit TSplashForm(int closeWaitMs = defaultCloseWaitMs);

    // Shows the window and has it painted now, before any event loop runs.
    void showAtOnce();
    // Waits closeWaitMs (painting only, no user input), then hides the window.
    void FormClose();
    int closeWaitMs() const { return closeWaitMs_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // A modal box of the program opened during start-up (an error) must not sit beneath.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int closeWaitMs_;
    QPixmap picture_;
};

// Start-up's hold on the splash window: created and shown at once, closed and handed to the
// event loop for release by finish(); released on every way out, an error included.
class SplashGuard {
public:
    explicit SplashGuard(int closeWaitMs = TSplashForm::defaultCloseWaitMs);
    ~SplashGuard();
    SplashGuard(const SplashGuard&) = delete;
    SplashGuard& operator=(const SplashGuard&) = delete;

    TSplashForm* window() const { return splash_.get(); }
    void finish();

private:
    std::unique_ptr<TSplashForm> splash_;
};

} // namespace vorandel
