#pragma once

// vorandel-admin init: the installer's step of the first start. Makes the data folder, with an
// empty card table and the help page, when it does not exist; leaves anything already there alone.
// The folder is built in a staging folder beside it, ".NAME.init-N", renamed into place when
// complete. A staging folder holds a lock file that its init keeps locked while it runs: a staging
// folder whose lock anyone can take (its init was killed) is removed by the next init.

#include <ostream>
#include <string>

namespace vorandel::admin {

inline constexpr char stagingLockName[] = ".init-verrou";

// `helpPage` is the installed help page copied in. Returns 0 when the folder was made or already
// existed; an error (a vorandel::Error) leaves nothing behind.
int initCommand(const std::string& dir, const std::string& helpPage, std::ostream& out);

} // namespace vorandel::admin
