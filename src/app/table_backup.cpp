/*
 * Copies the three files beside the previous set under a new suffix, and switches the folder over
 * to them only when all have been written. The folder lock is taken first and the folder tidied
 * next, so copying starts under the lock. Until the journal is committed, a return or an exception
 * removes the new copies; afterwards they stay for the switch to use.
 */
#include "app/table_backup.h"

#include "base/error.h"
#include "output/whole_file_writer.h"

#include <QFile>
#include <QFileInfo>

namespace vorandel {

namespace {

using backup::setFiles;

// The first match wins, whatever the case of its extension: CARDS.DBF answers to dbf. An empty
// string means none was found.
QString sourceWith(const QStringList& sources, const char* extension) {
    for (const QString& s : sources)
        if (QFileInfo(s).suffix().compare(QLatin1String(extension), Qt::CaseInsensitive) == 0)
            return s;
    return QString();
}

// Streams the source into the writer and commits it (synced, renamed into place).
bool copyInto(const QString& source, output::WholeFileWriter& writer,
              const backup::StepHook& hook) {
    QFile in(source);
    if (source.isEmpty() || !in.open(QIODevice::ReadOnly) || !writer.open())
        return false;
    std::string& buffer = writer.buffer();
    for (;;) {
        const std::size_t had = buffer.size();
        // Makes room for one block after the bytes still held, then trims to what was read: 100
        // held and 50 read leave 150.
        buffer.resize(had + output::WholeFileWriter::blockSize);
        const qint64 n = in.read(buffer.data() + had, qint64(output::WholeFileWriter::blockSize));
        if (n < 0)
            return false;
        buffer.resize(had + std::size_t(n));
        if (n == 0)
            break;
        // A file shorter than one block skips this call and gets only the one after the loop.
        if (buffer.size() >= output::WholeFileWriter::blockSize && hook)
            hook();
        if (!writer.flushIfFull())
            return false;
    }
    if (hook)
        hook();
    return writer.commit();
}

// The new copies written so far, removed unless the set reaches its journal.
class NewCopies {
public:
    ~NewCopies() {
        for (const QString& path : written_)
            QFile::remove(path);
    }
    void add(const QString& path) { written_ << path; }
    void keep() { written_.clear(); }

private:
    QStringList written_;
};

} // namespace

BackupResult backupCardTable(const QStringList& sources, const QString& folder,
                             const backup::StepHook& hook) {
    const QString dir = backup::folderPrefix(folder);
    const backup::FolderLock lock(folder);
    if (lock.state() == backup::FolderLock::State::Busy)
        throw Error(backup::busyText(folder).toStdString());
    // A folder that takes no file takes no table copy either.
    if (lock.state() == backup::FolderLock::State::Unwritable)
        return BackupResult::TableCopyFailed;
    backup::tidyFolder(folder, hook);

    // Declared after the lock, so destroyed before it: failed copies are removed while the lock
    // object still exists.
    NewCopies copies;
    for (std::size_t i = 0; i < setFiles.size(); ++i) {
        const QString source = sourceWith(sources, setFiles[i].extension);
        const QString target = dir + QLatin1String(setFiles[i].name);
        output::WholeFileWriter writer(target + QLatin1String(backup::newSuffix));
        // Tested on the final name, because the writer is given only the suffixed one; a refusal
        // skips the copy and, for the memo file or the index, is reported as access denied.
        const bool refused = output::refusesReplacement(target);
        if (!refused && copyInto(source, writer, hook)) {
            copies.add(target + QLatin1String(backup::newSuffix));
            continue;
        }
        // The older set never moved: dropping the new copies leaves it whole.
        if (i == 0)
            return BackupResult::TableCopyFailed;
        const QString name = source.isEmpty() ? QStringLiteral("vorandel.") + setFiles[i].extension
                                              : QFileInfo(source).fileName();
        QString text = QStringLiteral("La copie de %1 dans %2 a échoué").arg(name, folder);
        const output::WriteFailure failure =
            refused ? output::WriteFailure::AccessDenied : writer.failure();
        if (failure != output::WriteFailure::None)
            text += QStringLiteral(" : ") + output::frenchIoErrorText(failure);
        throw Error(text.toStdString());
    }
    // A throw here comes before keep(), so the new copies are still removed.
    backup::commitNewSet(folder, hook);
    copies.keep(); // from the journal on, the new set wins
    backup::switchToNewSet(folder, hook);
    return BackupResult::Done;
}

} // namespace vorandel
