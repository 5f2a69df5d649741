/*
 * Copies the card table's files in two passes: the first streams every source into its own writer,
 * the second commits the writers. A failure in the first pass leaves before any commit has run.
 * Failure on the table itself is a return value, while failure on the memo file or index is an
 * exception carrying a French message.
 */
#include "app/table_backup.h"

#include "dbase/error.h"
#include "output/whole_file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <memory>

namespace vorandel {

namespace {

struct BackupFile {
    const char* extension;
    const char* copyName;
};

// The table must stay first: backupCardTable reports a failure at index 0 as TableCopyFailed and
// throws for the others.
constexpr std::array<BackupFile, 3> backupFiles{{
    {"dbf", "Vorandel.dbf"},
    {"dbt", "Vorandel.dbt"},
    {"mdx", "Vorandel.mdx"},
}};

// Returns the first source whose last suffix matches, ignoring case, so "CARDS.DBF" serves for
// "dbf"; an empty string means none was found.
QString sourceWith(const QStringList& sources, const char* extension) {
    for (const QString& s : sources)
        if (QFileInfo(s).suffix().compare(QLatin1String(extension), Qt::CaseInsensitive) == 0)
            return s;
    return QString();
}

// Streams the source into the writer, without committing.
bool copyInto(const QString& source, output::WholeFileWriter& writer) {
    QFile in(source);
    if (source.isEmpty() || !in.open(QIODevice::ReadOnly) || !writer.open())
        return false;
    std::string& buffer = writer.buffer();
    for (;;) {
        // The buffer grows by one block, then shrinks to what was really read: with 100 bytes
        // pending and 40 read, it ends at 140. Short reads are therefore harmless, and zero bytes
        // marks the end of the file.
        const std::size_t had = buffer.size();
        buffer.resize(had + output::WholeFileWriter::blockSize);
        const qint64 n = in.read(buffer.data() + had, qint64(output::WholeFileWriter::blockSize));
        if (n < 0)
            return false;
        buffer.resize(had + std::size_t(n));
        if (n == 0)
            break;
        if (!writer.flushIfFull())
            return false;
    }
    // Writes out the remainder that never filled a block.
    return writer.flush();
}

} // namespace

BackupResult backupCardTable(const QStringList& sources, const QString& folder) {
    QString target = folder;
    if (!target.endsWith(QLatin1Char('/')) && !target.endsWith(QLatin1Char('\\')))
        target += QLatin1Char('/');

    // All writers live until the function ends, so none is released between the two passes.
    std::array<std::unique_ptr<output::WholeFileWriter>, backupFiles.size()> copies;
    for (std::size_t i = 0; i < backupFiles.size(); ++i) {
        const QString source = sourceWith(sources, backupFiles[i].extension);
        copies[i] = std::make_unique<output::WholeFileWriter>(
            target + QString::fromLatin1(backupFiles[i].copyName));
        if (copyInto(source, *copies[i]))
            continue;
        // The writers drop their temporary files: the older set stays whole.
        if (i == 0)
            return BackupResult::TableCopyFailed;
        // With no source there is no file name to quote, so one is made up from the extension,
        // such as "vorandel.dbt".
        const QString name = source.isEmpty()
                                 ? QStringLiteral("vorandel.") + backupFiles[i].extension
                                 : QFileInfo(source).fileName();
        QString text = QStringLiteral("La copie de %1 dans %2 a échoué").arg(name, folder);
        // The reason is added only if the writer recorded one; a missing source, for instance, has
        // none to give.
        if (copies[i]->failure() != output::WriteFailure::None)
            text += QStringLiteral(" : ") + output::frenchIoErrorText(copies[i]->failure());
        throw Error(text.toStdString());
    }
    // Each commit syncs its file, then renames it over the older copy.
    for (std::size_t i = 0; i < copies.size(); ++i)
        if (!copies[i]->commit())
            throw Error(QStringLiteral("La copie de %1 dans %2 a échoué : %3")
                            .arg(QString::fromLatin1(backupFiles[i].copyName), folder,
                                 output::frenchIoErrorText(copies[i]->failure()))
                            .toStdString());
    return BackupResult::Done;
}

} // namespace vorandel
