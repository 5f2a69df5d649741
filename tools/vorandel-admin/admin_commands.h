#pragma once

// The commands of vorandel-admin. Each writes its report to `out` and returns the exit code;
// errors are vorandel::Error with French text.

#include <cstdint>
#include <ostream>
#include <string>

namespace vorandel::admin {

// The table file named by a command-line argument: a folder holding vorandel.dbf (any case),
// or a .dbf file itself.
std::string resolveTable(const std::string& arg, bool mustExist);

int createCommand(const std::string& dir, std::ostream& out);
int demoCommand(const std::string& dir, std::uint64_t count, std::ostream& out);
// Opens the table read-only: changes no byte of its files. Exit code 1 when a value could not be
// read (named on err; the card's other values are still written).
int dumpCommand(const std::string& target, std::ostream& out, std::ostream& err);
int checkCommand(const std::string& target, std::ostream& out);
int repairCommand(const std::string& target, std::ostream& out);
int reindexCommand(const std::string& target, std::ostream& out);

// "n one" or "n many": in French 0 and 1 take the singular.
std::string count(std::uint64_t n, const char* one, const char* many);

// One value as dump writes it: backslash, tab and line breaks escaped (\\, \t, \n), so that a
// card stays on one line.
std::string dumpText(const std::string& utf8);

} // namespace vorandel::admin
