#pragma once

// The program's command line: --help, --version, --data-dir DIR, and Qt's own options.

#include <QStringList>

#include <optional>

namespace vorandel {

// Answers --help and --version before anything touches the window system, so that they work
// without a display. Returns the exit code when the program is to end there.
std::optional<int> answerInformationOptions(int argc, char** argv);

// Checks the arguments once the application object has taken Qt's own options out of them.
// Returns the exit code (2) of a wrong call, after saying what is wrong.
std::optional<int> checkCommandLine(const QStringList& arguments);

} // namespace vorandel
