/*
 * Turns a picture resource into a pixmap of the asked size, capped in resolution, and caches it by
 * resource name and pixel size.
 */
#include "output/report/pictures.h"

#include <QImage>
#include <QImageReader>

#include <algorithm>

// Q_INIT_RESOURCE cannot be used inside a namespace, hence this file-level function.
static void initReportPictures() {
    Q_INIT_RESOURCE(report_pictures);
}

namespace vorandel::report {

namespace {

// Beyond this the picture gains nothing on paper and costs memory in the preview.
constexpr qreal pictureDpi = 300;

} // namespace

QPixmap Pictures::get(const QString& resource, QSizeF size, qreal dpi) {
    // At 1200 dpi the scale is 0.25, so a box 1600 pixels wide is rasterised 400 wide; up to 300
    // dpi the box size is kept.
    const qreal scale = dpi > pictureDpi ? pictureDpi / dpi : 1.0;
    const QSize pixels(std::max(1, qRound(size.width() * scale)),
                       std::max(1, qRound(size.height() * scale)));
    const QString key = resource + QLatin1Char('@') + QString::number(pixels.width()) +
                        QLatin1Char('x') + QString::number(pixels.height());
    auto found = cache_.constFind(key);
    if (found != cache_.constEnd())
        return *found;
    initReportPictures();
    QImageReader reader(resource);
    reader.setScaledSize(pixels);
    const QImage image = reader.read();
    const QPixmap pixmap = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    // A null pixmap is cached too, so an unreadable picture is not tried again at this size.
    cache_.insert(key, pixmap);
    return pixmap;
}

} // namespace vorandel::report
