/*
 * Reads and writes named strings through one QSettings object, backed by the registry or an INI
 * file depending on the constructor and the platform. Both value() and setValue() build the key
 * with fullKey(), synchronise with the storage and turn a bad status into an Error, so a caller
 * learns of a failure from the call that met it.
 */
#include "platform/history_store.h"

#include "base/error.h"

#include <QSettings>
#include <QStandardPaths>

namespace vorandel::platform {

namespace {

// The key paths are kept as given, backslashes included; QSettings treats them as nested groups.
QString fullKey(const QString& keyPath, const QString& name) {
    QString path = keyPath;
    // QSettings separates groups with a slash: the key path A\B and the name c give A/B/c.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path + QLatin1Char('/') + name;
}

void checkStatus(const QSettings& settings) {
    if (settings.status() == QSettings::AccessError)
        throw Error("Impossible d'écrire l'historique des filtres dans " +
                    settings.fileName().toStdString());
    if (settings.status() == QSettings::FormatError)
        throw Error("L'historique des filtres " + settings.fileName().toStdString() +
                    " est illisible");
}

} // namespace

SettingsHistoryStore::SettingsHistoryStore() {
#ifdef Q_OS_WIN
    settings_ =
        std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER"), QSettings::NativeFormat);
#else
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    settings_ = std::make_unique<QSettings>(folder + QStringLiteral("/Vorandel/registre.ini"),
                                            QSettings::IniFormat);
#endif
}

SettingsHistoryStore::SettingsHistoryStore(const QString& iniPath)
    : settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

// Defined here because the header only declares QSettings, and unique_ptr needs the full type to
// delete it.
SettingsHistoryStore::~SettingsHistoryStore() = default;

std::optional<QString> SettingsHistoryStore::value(const QString& keyPath, const QString& name) {
    // Syncing first also picks up values that another process has stored since.
    settings_->sync();
    checkStatus(*settings_);
    const QVariant v = settings_->value(fullKey(keyPath, name));
    // An entry that exists with an empty text is valid, so it comes back as an empty string and
    // not as nullopt.
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

void SettingsHistoryStore::setValue(const QString& keyPath, const QString& name,
                                    const QString& value) {
    settings_->setValue(fullKey(keyPath, name), value);
    settings_->sync();
    checkStatus(*settings_);
}

QString SettingsHistoryStore::fileName() const {
    return settings_->fileName();
}

} // namespace vorandel::platform
