#pragma once

// vorandel-admin init: the installer's step of the first start. Makes the data folder, with an
// empty card table and the help page, when it does not exist; leaves anything already there alone.

#include <ostream>
#include <string>

namespace vorandel::admin {

// `helpPage` is the installed help page copied in. Returns 0 when the folder was made or already
// existed; an error (a vorandel::Error) leaves nothing behind.
int initCommand(const std::string& dir, const std::string& helpPage, std::ostream& out);

} // namespace vorandel::admin
