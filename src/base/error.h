#pragma once

#include <stdexcept>
#include <string>

namespace vorandel {

// The one error type of the program. Its text is French, UTF-8, and is shown to the user as is
// (the event-loop handler adds the final period).
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& frenchText) : std::runtime_error(frenchText) {}
};

// What every operation on a closed table says, whichever layer finds the table closed.
inline constexpr const char* closedTableText =
    "Impossible d'effectuer cette opération sur un ensemble de données fermé";

// An error that stays true until the user refreshes the table (another program cut its file
// short): the error box says it once, not again at every key until then.
class StaleTableError : public Error {
public:
    using Error::Error;
};

} // namespace vorandel
