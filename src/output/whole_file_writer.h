#pragma once

// Every whole-file output (exports, reference-table saves, backup copies) goes through here: the
// bytes go to a temporary file beside the target, which replaces the target only once everything
// was written. A failure leaves an older file exactly as it was.

#include <QString>

#include <memory>
#include <string>
#include <string_view>

class QSaveFile;

namespace vorandel::output {

enum class WriteFailure {
    None,
    AccessDenied,  // read-only file or folder, file locked
    MissingFolder, // the folder of the file does not exist
    DiskFull,
    Other,
};

class WholeFileWriter {
public:
    explicit WholeFileWriter(const QString& path);
    ~WholeFileWriter(); // drops the temporary file unless committed
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    // False when the file cannot be written; failure() tells why. A file without its owner's
    // write permission counts as read-only even for a user the system would let through, as the
    // read-only attribute does on Windows.
    bool open();

    // Text is appended to buffer() and handed to the file in large blocks.
    std::string& buffer() { return buffer_; }
    void write(std::string_view bytes) { buffer_.append(bytes); }
    // Writes the buffer out once it holds a block; false after a write error.
    bool flushIfFull() { return buffer_.size() < blockSize || flush(); }
    bool flush();

    // Writes what is left and replaces the target. False on failure (the target is untouched).
    bool commit();
    WriteFailure failure() const { return failure_; }

    static constexpr std::size_t blockSize = std::size_t(1) << 20;

private:
    void fail();

    QString path_;
    std::unique_ptr<QSaveFile> file_;
    std::string buffer_;
    WriteFailure failure_ = WriteFailure::None;
    bool committed_ = false;
};

// A file that a whole-file write must not replace: a folder, or one the user made read-only (a
// copy onto it would fail).
bool refusesReplacement(const QString& path);

// The whole content at once.
WriteFailure writeWholeFile(const QString& path, std::string_view bytes);

// The French run-time text of an input/output failure: "Accès au fichier refusé" and its kin.
QString frenchIoErrorText(WriteFailure failure);

} // namespace vorandel::output
