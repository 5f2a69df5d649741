#pragma once

// A Paradox table (.db) opened for reading, for the whole run. Opening checks the file whole
// (paradox_format.h): its header, its fields and its chain of blocks, never trusting a count or
// a pointer it has not checked against the file. Records are read when asked for, a block at a
// time, never all at open.
//
// Nothing here writes: the cities table is data of the installation, so the file is opened
// read-only, which also lets an installed, write-protected copy serve.

#include "base/error.h"
#include "cities/paradox_format.h"

#include <QFile>
#include <QString>

#include <string>
#include <vector>

namespace vorandel::reference {

// The file is missing, is no regular file, or cannot be read.
class CannotOpenFile : public Error {
public:
    CannotOpenFile() : Error("Cannot open file") {}
};

class ParadoxTable {
public:
    // Throws CannotOpenFile, or Error "Unsupported file format" when the file is no sound,
    // unencrypted Paradox data table.
    explicit ParadoxTable(const QString& path);
    ~ParadoxTable();
    ParadoxTable(const ParadoxTable&) = delete;
    ParadoxTable& operator=(const ParadoxTable&) = delete;

    QString path() const { return path_; }
    int recordCount() const { return layout_.recordCount; }
    int fieldCount() const { return int(names_.size()); }
    QString fieldName(int field) const { return names_.at(std::size_t(field)); }
    int fieldIndex(const QString& name) const; // any letter case; -1 when none
    int codePage() const { return layout_.codePage; }

    // Appends the field's text as Windows-1252 bytes: alpha fields up to their end or first NUL,
    // trailing blanks removed; number fields in decimal; other kinds and empty values give
    // nothing. Throws Error, with the reason, when the record cannot be read.
    void appendCp1252(int record, int field, std::string& out) const;
    QString text(int record, int field) const;

    // How many times a record was read (a record read twice in a row counts once).
    long long recordReads() const { return recordReads_; }

private:
    const char* record(int record) const;

    QString path_;
    mutable QFile file_;
    paradox::Layout layout_;
    std::vector<QString> names_;
    mutable std::vector<char> block_; // the records of one span
    mutable int bufferedSpan_ = -1;
    mutable int lastRecord_ = -1;
    mutable long long recordReads_ = 0;
};

} // namespace vorandel::reference
