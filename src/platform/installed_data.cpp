#include "platform/installed_data.h"

#include <QCoreApplication>
#include <QDir>

namespace vorandel::platform {

QString installedDataFolder() {
    // The relative path from the programs' folder to the data folder, fixed when building.
    const QString relative = QStringLiteral(VORANDEL_BIN_TO_DATA);
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') + relative) +
           QLatin1Char('/');
}

QString installedDataFile(const QString& name) {
    return installedDataFolder() + name;
}

} // namespace vorandel::platform
