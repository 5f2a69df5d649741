#pragma once

// The dump floor: the text `vorandel-admin dump` prints, made from the mapped table, memo and
// index files as fast as a plain loop can: every live card in the order of the index tag
// NOMADRESS, one line each, the fields in table order separated by TAB, character fields
// without trailing blanks, text as UTF-8 with backslash, TAB and line ends escaped (\\, \t,
// \n), binary fields as lower-case hex.

#include <cstddef>
#include <string>

namespace vorandel::bench {

// Two ways to the same text; which is faster depends on the table and the machine, so the
// benchmark times both and divides by the faster.
enum class DumpWay {
    IndexOrder, // each record read where the index sends, the line written at once
    FileOrder,  // every line made in one pass through the file, then written in index order
};
const char* dumpWayName(DumpWay way);

// Writes the text to fd in blocks of 1 MB; returns the bytes written. Throws for a table whose
// code page is not Windows-1252 (the demo tables' and the program's own).
std::size_t floorDump(const std::string& dbfPath, int fd, DumpWay way);

} // namespace vorandel::bench
