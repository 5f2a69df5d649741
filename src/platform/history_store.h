#pragma once

// The filter history kept between runs: named string values under one key of the current user's
// settings (the registry on Windows, an INI file elsewhere, whose groups are the key paths).

#include <QString>

#include <memory>
#include <optional>

class QSettings;

namespace vorandel::platform {

class HistoryStore {
public:
    virtual ~HistoryStore() = default;
    // nullopt when the key or the value does not exist.
    virtual std::optional<QString> value(const QString& keyPath, const QString& name) = 0;
    virtual void setValue(const QString& keyPath, const QString& name, const QString& value) = 0;
};

class SettingsHistoryStore : public HistoryStore {
public:
    // The user's own settings (registry / INI file in the user's configuration folder).
    SettingsHistoryStore();
    // An INI file at a given path (tests).
    explicit SettingsHistoryStore(const QString& iniPath);
    ~SettingsHistoryStore() override;

    std::optional<QString> value(const QString& keyPath, const QString& name) override;
    void setValue(const QString& keyPath, const QString& name, const QString& value) override;
    QString fileName() const;

private:
    std::unique_ptr<QSettings> settings_;
};

} // namespace vorandel::platform
