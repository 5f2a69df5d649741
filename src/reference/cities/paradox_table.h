#pragma once

// A Paradox table (.db) opened for reading with pxlib, for the whole run. Records are read one
// at a time when asked for, never all at open: opening reads the header only.
//
// Nothing here writes: the cities table is data of the installation, so the file is opened
// read-only, which also lets an installed, write-protected copy serve.

#include "dbase/error.h"

#include <QString>

#include <memory>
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
    // Throws CannotOpenFile, or Error "Unsupported file format" when the header is of no
    // Paradox data table.
    explicit ParadoxTable(const QString& path);
    ~ParadoxTable();
    ParadoxTable(const ParadoxTable&) = delete;
    ParadoxTable& operator=(const ParadoxTable&) = delete;

    QString path() const { return path_; }
    int recordCount() const { return recordCount_; }
    int fieldCount() const { return int(fields_.size()); }
    QString fieldName(int field) const { return fields_.at(std::size_t(field)).name; }
    int fieldIndex(const QString& name) const; // any letter case; -1 when none
    int codePage() const { return codePage_; }

    // Appends the field's text as Windows-1252 bytes: alpha fields up to their end or first NUL,
    // trailing blanks removed; number fields in decimal; other kinds and empty values give
    // nothing. Throws Error when the record cannot be read.
    void appendCp1252(int record, int field, std::string& out) const;
    QString text(int record, int field) const;

    // How many times a record was read from the file (a record read twice counts twice).
    long long recordReads() const { return recordReads_; }

private:
    struct Field {
        QString name;
        int type = 0;
        int offset = 0;
        int length = 0;
    };
    struct Doc;

    const char* record(int record) const;
    void readFields();

    QString path_;
    std::unique_ptr<Doc> doc_;
    std::vector<Field> fields_;
    int recordCount_ = 0;
    int codePage_ = 0;
    mutable std::vector<char> buffer_;
    mutable int buffered_ = -1;
    mutable long long recordReads_ = 0;
};

} // namespace vorandel::reference
