#include "app/splash_form.h"

#include "app/artwork.h"
#include "platform/window_placement.h"

#include <QApplication>
#include <QBitmap>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

namespace vorandel {

namespace {

constexpr QSize clientSize(395, 258);

// The picture's shape: every pixel but pure black, within the window.
QRegion shapeOf(const QPixmap& picture) {
    const QImage image = picture.toImage()
                             .convertToFormat(QImage::Format_RGB32)
                             .copy(QRect(QPoint(0, 0), clientSize));
    return QRegion(QBitmap::fromImage(image.createMaskFromColor(qRgb(0, 0, 0), Qt::MaskInColor)));
}

QPixmap composedPicture() {
    QPixmap picture = splashPicture();
    QPainter p(&picture);
    p.drawPixmap(153, 40, splashEmblem());
    p.drawPixmap(96, 96, splashTitle());
    p.drawPixmap(114, 120, splashSubtitle());
    return picture;
}

} // namespace

TSplashForm::TSplashForm(int closeWaitMs)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      closeWaitMs_(closeWaitMs), picture_(composedPicture()) {
    setWindowTitle(QStringLiteral("Splash"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(clientSize);
    setMask(shapeOf(picture_));
    qApp->installEventFilter(this);
    platform::centreOnScreen(*this);
}

void TSplashForm::showAtOnce() {
    show();
    raise();
    // Let the window system map it, then paint it without waiting for the event loop.
    QElapsedTimer waited;
    waited.start();
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TSplashForm::FormClose() {
    if (closeWaitMs_ > 0) {
        // Start-up stops here; the window keeps being painted, no input is taken.
        // A precise timer: a coarse one may end the wait up to 5 % late (100 ms of the 2000).
        QEventLoop wait;
        QTimer::singleShot(closeWaitMs_, Qt::PreciseTimer, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    hide();
}

bool TSplashForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched != this && watched->isWidgetType()) {
        const auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget->windowModality() != Qt::NonModal)
            hide();
    }
    return false;
}

void TSplashForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, picture_);
}

SplashGuard::SplashGuard(int closeWaitMs) : splash_(std::make_unique<TSplashForm>(closeWaitMs)) {
    splash_->showAtOnce();
}

SplashGuard::~SplashGuard() = default; // an error on the way: the window goes with the guard

void SplashGuard::finish() {
    if (!splash_)
        return;
    // Taken out first: whatever the close routine does, the window is released.
    TSplashForm* splash = splash_.release();
    struct Release {
        TSplashForm* window;
        ~Release() {
            window->hide();
            window->deleteLater();
        }
    } release{splash};
    splash->FormClose();
}

} // namespace vorandel
