#pragma once

// Where the card table, the help page, the exports and the save files live. Every fixed file name
// of the program is built from here.

#include <QString>
#include <QStringList>

namespace vorandel::platform {

class DataFolder {
public:
    explicit DataFolder(QString path);

    // Order: --data-dir DIR (or --data-dir=DIR) in the arguments, then VORANDEL_DATA_DIR, then
    // C:\Vorandel\ on Windows and ~/Vorandel/ elsewhere.
    static DataFolder resolve(const QStringList& arguments, const QString& environmentValue,
                              const QString& homePath);
    static DataFolder fromEnvironment(const QStringList& arguments);

    QString path() const { return path_; } // always ends with a separator
    QString file(const QString& name) const { return path_ + name; }

    QString tableFile() const { return file(QStringLiteral("vorandel.dbf")); }
    QString helpFile() const { return file(QStringLiteral("Vorandel.html")); }

private:
    QString path_;
};

} // namespace vorandel::platform
