#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace vorandel::platform {

class FolderChooser {
public:
    virtual ~FolderChooser() = default;
    // The chosen folder as the chooser returns it, nullopt when the user cancels.
    virtual std::optional<QString> chooseFolder(QWidget* parent, const QString& title) = 0;
};

// The desktop's folder chooser, starting at the desktop, folders only.
class DialogFolderChooser : public FolderChooser {
public:
    std::optional<QString> chooseFolder(QWidget* parent, const QString& title) override;
};

} // namespace vorandel::platform
