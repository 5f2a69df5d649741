/*
 * Opens Qt's folder dialog and turns the empty string it returns on cancel into nullopt, so that
 * callers need not test for an empty path.
 */
#include "platform/folder_chooser.h"

#include <QFileDialog>
#include <QStandardPaths>

namespace vorandel::platform {

std::optional<QString> DialogFolderChooser::chooseFolder(QWidget* parent, const QString& title) {
    const QString start = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString folder =
        QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

} // namespace vorandel::platform
