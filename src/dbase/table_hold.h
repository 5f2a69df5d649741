#pragma once

// Holds a table's three files still while they are copied or replaced as a whole, against the
// other instances of the program and the dBase component, by the locks they already take.

#include "base/error.h"

#include <memory>
#include <string>

namespace vorandel::dbase {

class TableHold {
public:
    // Read: our writers wait (the write lock shared), the dBase component can neither post a
    // memo (its memo header block) nor write its header (its header byte), and holds no record;
    // other readers go on. Waits a few seconds for a post in progress, then throws.
    // Exclusive: refused while another instance of the program has the table open or the
    // component holds a record; then nobody of ours writes, opens for writing or repairs.
    enum class Kind { Read, Exclusive };

    TableHold(const std::string& dbfPath, Kind kind);
    ~TableHold();
    TableHold(const TableHold&) = delete;
    TableHold& operator=(const TableHold&) = delete;

    // Exclusive, once the table file was renamed over: the old file, out of the folder, is
    // emptied. An instance of the program that opened it meanwhile waits for the lock held
    // here; it then finds no table to write its cards into, instead of a file nobody sees. A
    // table file with another hard link is left as it is.
    void retire();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vorandel::dbase
