#pragma once

// Output text is always Windows-1252, whatever code page the source table uses. Encoding is done
// here directly, cell by cell, without going through QString.

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

namespace vorandel::output {

// Appends UTF-8 text as Windows-1252 bytes. A character the code page lacks, or a byte that is
// not valid UTF-8, becomes '?'.
void appendCp1252(std::string& out, std::string_view utf8);
void appendCp1252(std::string& out, QStringView text);

// Appends DOS 850 bytes (some older tables) as the same characters in Windows-1252; one the code
// page lacks becomes '?'.
void appendCp850AsCp1252(std::string& out, std::string_view cp850);

QString decodeCp1252(std::string_view bytes);

} // namespace vorandel::output
