#pragma once

// The backup, restore and purge commands of vorandel-admin: their arguments and their French
// reports. Each returns the exit code (0 done, 2 wrong call); failures are vorandel::Error.

#include "backup_files.h"

#include <ostream>
#include <string>
#include <vector>

namespace vorandel::admin {

struct CommandContext {
    std::string defaultDataDir; // VORANDEL_DATA_DIR, else ~/Vorandel
    std::string version;
    Progress progress; // set on a terminal
    std::ostream* out = nullptr;
    std::ostream* err = nullptr;
};

// The usage line of one of these commands, empty for another command.
std::string backupUsage(const std::string& command);

int backupCommand(const std::vector<std::string>& args, const CommandContext& c);
int restoreCommand(const std::vector<std::string>& args, const CommandContext& c);
int purgeCommand(const std::vector<std::string>& args, const CommandContext& c);

// Where restore and purge keep the files they replace, and where the daily backup goes.
std::string backupFolderOf(const std::string& dataDir);

} // namespace vorandel::admin
