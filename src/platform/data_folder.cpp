/*
 * Takes the data folder from the first source that names one and ends its path with a separator,
 * so that file() can simply append a name. Relative paths from the arguments or the environment
 * resolve against the current directory at the time of the call.
 */
#include "platform/data_folder.h"

#include <QDir>
#include <QProcessEnvironment>

namespace vorandel::platform {

namespace {

QString withSeparator(QString path) {
    if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    return path;
}

} // namespace

// cleanPath() drops a trailing slash and this puts it back: "cards/" given in /tmp becomes
// /tmp/cards, then /tmp/cards/.
DataFolder::DataFolder(QString path) : path_(withSeparator(std::move(path))) {}

DataFolder DataFolder::resolve(const QStringList& arguments, const QString& environmentValue,
                               const QString& homePath) {
    const QString option = QStringLiteral("--data-dir");
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        // As the last argument, a bare --data-dir has no folder after it and is passed over.
        if (arg == option && i + 1 < arguments.size())
            return DataFolder(
                QDir::cleanPath(QDir::current().absoluteFilePath(arguments.at(i + 1))));
        if (arg.startsWith(option + QLatin1Char('=')))
            return DataFolder(
                QDir::cleanPath(QDir::current().absoluteFilePath(arg.mid(option.size() + 1))));
    }
    if (!environmentValue.isEmpty())
        return DataFolder(QDir::cleanPath(QDir::current().absoluteFilePath(environmentValue)));
#ifdef Q_OS_WIN
    Q_UNUSED(homePath);
    return DataFolder(QStringLiteral("C:\\Vorandel\\"));
#else
    return DataFolder(withSeparator(homePath) + QStringLiteral("Vorandel/"));
#endif
}

DataFolder DataFolder::fromEnvironment(const QStringList& arguments) {
    return resolve(arguments, QProcessEnvironment::systemEnvironment().value("VORANDEL_DATA_DIR"),
                   QDir::homePath());
}

} // namespace vorandel::platform
