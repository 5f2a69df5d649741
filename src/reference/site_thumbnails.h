#pragma once

// The 120 x 90 thumbnails of the web links window: a small drawing of a page of each kind of
// site, drawn at run time.

#include "reference/internet_links.h"

#include <QPixmap>

namespace vorandel::reference {

QPixmap siteThumbnail(SiteKind kind);

} // namespace vorandel::reference
