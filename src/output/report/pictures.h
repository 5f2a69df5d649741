#pragma once

// The report pictures (bundled SVG), drawn at the size of their box. Each is rasterised once per
// pass and the same pixmap is painted on every page, so a PDF holds it once and the preview's
// pages share it.

#include <QHash>
#include <QPixmap>
#include <QString>

namespace vorandel::report {

class Pictures {
public:
    // resource: ":/report/logo.svg"; size in device pixels; dpi of the device. A picture that
    // cannot be read gives a null pixmap (nothing is painted).
    QPixmap get(const QString& resource, QSizeF size, qreal dpi);

private:
    QHash<QString, QPixmap> cache_;
};

} // namespace vorandel::report
