/*
 * Collects bytes in memory, writes them to a temporary file and puts that file in the target's
 * place at the end. A caller runs open(), fills the buffer, may flush along the way, and finishes
 * with commit(), which flushes the rest first. A failure is recorded in failure_ and makes later
 * flushes and commits return false, so the reason can be read once at the end.
 */
#include "output/whole_file_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace vorandel::output {

WholeFileWriter::WholeFileWriter(const QString& path) : path_(path) {}

WholeFileWriter::~WholeFileWriter() {
    if (file_ && !committed_)
        file_->cancelWriting();
}

bool refusesReplacement(const QString& path) {
    const QFileInfo target(path);
    return target.exists() &&
           (target.isDir() || !target.isWritable() || !target.permission(QFile::WriteOwner));
}

bool WholeFileWriter::open() {
    const QFileInfo target(path_);
    if (!target.absoluteDir().exists()) {
        failure_ = WriteFailure::MissingFolder;
        return false;
    }
    if (refusesReplacement(path_)) {
        failure_ = WriteFailure::AccessDenied;
        return false;
    }
    file_ = std::make_unique<QSaveFile>(path_);
    // Unbuffered: Qt's own buffer would be flushed at commit, where QSaveFile overlooks a failed
    // write and would replace the target with a short file.
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        fail();
        return false;
    }
    // The spare quarter leaves room for text that runs past a block before flushIfFull() is
    // called: 1,048,576 + 262,144 = 1,310,720 bytes without a reallocation.
    buffer_.reserve(blockSize + blockSize / 4);
    return true;
}

bool WholeFileWriter::flush() {
    if (failure_ != WriteFailure::None || !file_)
        return false;
    // A short write is no error to Qt: write the rest until the system names the failure
    // (a full disk gives a short write first, then ENOSPC).
    const char* p = buffer_.data();
    qint64 left = qint64(buffer_.size());
    while (left > 0) {
        const qint64 written = file_->write(p, left);
        if (written <= 0) {
            fail();
            return false;
        }
        // If 1000 bytes were left and 600 were taken, the next round offers the last 400 from
        // where this one stopped.
        p += written;
        left -= written;
    }
    buffer_.clear();
    return true;
}

bool WholeFileWriter::commit() {
    if (!flush())
        return false;
    if (!file_->commit()) {
        fail();
        return false;
    }
    committed_ = true;
    return true;
}

// Sorts the failure by the file's error and by a fresh look at the folder, which may have vanished
// since open() checked it. The folder is tested before OpenError, or its absence would be reported
// as refused access.
void WholeFileWriter::fail() {
    if (file_ && file_->error() == QFileDevice::ResourceError)
        failure_ = WriteFailure::DiskFull;
    else if (!QFileInfo(path_).absoluteDir().exists())
        failure_ = WriteFailure::MissingFolder;
    else if (file_ && file_->error() == QFileDevice::OpenError)
        failure_ = WriteFailure::AccessDenied;
    else
        failure_ = WriteFailure::Other;
    if (file_ && !committed_)
        file_->cancelWriting();
}

WriteFailure writeWholeFile(const QString& path, std::string_view bytes) {
    WholeFileWriter writer(path);
    if (!writer.open())
        return writer.failure();
    // The result of commit() is not needed here, because a failed write leaves its reason in
    // failure(). Empty bytes are still committed and give an empty file.
    writer.write(bytes);
    writer.commit();
    return writer.failure();
}

QString frenchIoErrorText(WriteFailure failure) {
    switch (failure) {
    case WriteFailure::None:
        break;
    case WriteFailure::AccessDenied:
        return QStringLiteral("Accès au fichier refusé");
    case WriteFailure::MissingFolder:
        return QStringLiteral("Nom de fichier incorrect");
    case WriteFailure::DiskFull:
        return QStringLiteral("Disque plein");
    case WriteFailure::Other:
        return QStringLiteral("Erreur E/S");
    }
    return QString();
}

} // namespace vorandel::output
