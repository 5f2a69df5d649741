#include "app/backup_set.h"

#include "dbase/error.h"
#include "output/whole_file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace vorandel::backup {

namespace {

fs::path native(const QString& path) {
    return QFile(path).filesystemFileName();
}

bool present(const QString& path) {
    std::error_code ec;
    return fs::symlink_status(native(path), ec).type() != fs::file_type::not_found;
}

output::WriteFailure failureOf(const std::error_code& ec) {
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
        ec == std::errc::read_only_file_system)
        return output::WriteFailure::AccessDenied;
    if (ec == std::errc::no_space_on_device)
        return output::WriteFailure::DiskFull;
    return output::WriteFailure::Other;
}

[[noreturn]] void failMove(const QString& folder, const QString& name, const std::error_code& ec) {
    throw Error(QStringLiteral("La sauvegarde dans %1 n'a pas pu être terminée (%2 : %3) ; la "
                               "prochaine sauvegarde la terminera")
                    .arg(folder, name, output::frenchIoErrorText(failureOf(ec)))
                    .toStdString());
}

// A plain rename that replaces its target at once (QFile::rename would copy on failure).
void move(const QString& folder, const QString& from, const QString& to, const StepHook& hook) {
    if (hook)
        hook();
    std::error_code ec;
    fs::rename(native(from), native(to), ec);
    if (ec)
        failMove(folder, QFileInfo(from).fileName(), ec);
}

void removeIfPresent(const QString& folder, const QString& path, const StepHook& hook) {
    if (!present(path))
        return;
    if (hook)
        hook();
    std::error_code ec;
    fs::remove(native(path), ec);
    if (ec)
        failMove(folder, QFileInfo(path).fileName(), ec);
}

// Temporary files of a writer killed before its rename: "Vorandel.dbt.Ab12Cd" (the copies of
// earlier versions), "Vorandel.dbt.nouveau.Ab12Cd", "Vorandel.sauvegarde-en-cours.Ab12Cd".
const QRegularExpression& temporaryName() {
    static const QRegularExpression re(
        QStringLiteral("^Vorandel\\.((dbf|dbt|mdx)(\\.nouveau)?|sauvegarde-en-cours)\\."
                       "[A-Za-z0-9]{6}$"));
    return re;
}

// The moves of step 3, each done only when still due, so that a cut switch resumes where it
// stopped: an older file still in place has its new copy waiting beside it.
void finishSwitch(const QString& dir, const QString& folder, const StepHook& hook) {
    for (const SetFile& f : setFiles) {
        const QString name = dir + QLatin1String(f.name);
        if (present(name + QLatin1String(newSuffix)) && present(name))
            move(folder, name, name + QLatin1String(olderSuffix), hook);
    }
    // The companions first, the table last.
    for (const std::size_t i : {1, 2, 0}) {
        const QString name = dir + QLatin1String(setFiles[i].name);
        if (present(name + QLatin1String(newSuffix)))
            move(folder, name + QLatin1String(newSuffix), name, hook);
    }
    for (const SetFile& f : setFiles)
        removeIfPresent(folder, dir + QLatin1String(f.name) + QLatin1String(olderSuffix), hook);
    removeIfPresent(folder, dir + QLatin1String(journalName), hook);
}

} // namespace

FolderLock::FolderLock(const QString& folder)
    : lock_(folderPrefix(folder) + QLatin1String(lockName)) {
    // Never stale by age: a backup to a slow medium may take long. A dead owner is told by its
    // process id.
    lock_.setStaleLockTime(0);
    if (lock_.tryLock(0))
        state_ = State::Held;
    else if (lock_.error() == QLockFile::LockFailedError)
        state_ = State::Busy;
    else
        state_ = State::Unwritable;
}

QString busyText(const QString& folder) {
    return QStringLiteral("Une autre sauvegarde est en cours dans %1").arg(folder);
}

QString folderPrefix(const QString& folder) {
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QLatin1Char('/');
}

void tidyFolder(const QString& folder, const StepHook& hook) {
    const QString dir = folderPrefix(folder);
    if (present(dir + QLatin1String(journalName))) {
        finishSwitch(dir, folder, hook);
    } else {
        // No journal: the new copies may be incomplete, the older set never moved.
        for (const SetFile& f : setFiles) {
            removeIfPresent(folder, dir + QLatin1String(f.name) + QLatin1String(newSuffix), hook);
            removeIfPresent(folder, dir + QLatin1String(f.name) + QLatin1String(olderSuffix), hook);
        }
    }
    const QStringList leftovers =
        QDir(dir).entryList({QStringLiteral("Vorandel.*")},
                            QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    for (const QString& name : leftovers)
        if (temporaryName().match(name).hasMatch())
            removeIfPresent(folder, dir + name, hook);
}

void commitNewSet(const QString& folder, const StepHook& hook) {
    const QString dir = folderPrefix(folder);
    if (hook)
        hook();
    const output::WriteFailure failure = output::writeWholeFile(
        dir + QLatin1String(journalName),
        "Sauvegarde Vorandel interrompue : les copies .nouveau sont complètes et remplacent les "
        "précédentes à la prochaine sauvegarde.\n");
    if (failure != output::WriteFailure::None)
        throw Error(QStringLiteral("La copie dans %1 a échoué : %2")
                        .arg(folder, output::frenchIoErrorText(failure))
                        .toStdString());
}

void switchToNewSet(const QString& folder, const StepHook& hook) {
    finishSwitch(folderPrefix(folder), folder, hook);
}

void finishInterruptedBackup(const QString& folder) {
    FolderLock lock(folder);
    if (lock.state() == FolderLock::State::Busy)
        throw Error(busyText(folder).toStdString());
    if (lock.state() == FolderLock::State::Unwritable) {
        // Its set is whole unless a switch was cut there, which cannot be finished.
        if (!present(folderPrefix(folder) + QLatin1String(journalName)))
            return;
        throw Error(QStringLiteral("Le dossier de sauvegarde %1 est en lecture seule : la "
                                   "sauvegarde interrompue ne peut pas y être terminée")
                        .arg(folder)
                        .toStdString());
    }
    tidyFolder(folder, {});
}

} // namespace vorandel::backup
