#pragma once

// The error policy's second half. Commands throw vorandel::Error up to the one handler at the
// event loop. Where an error must not travel (a signal emission, a model callback, a paint
// event, a destructor), it is handed to this sink instead: the error is raised again in an
// event of its own right after the current one, so the same handler shows it in the same box.

#include "dbase/error.h"

#include <exception>
#include <utility>

namespace vorandel {

void raiseAfterEvent(const Error& error);

// Runs the action; an error it raises goes to the sink. Returns false when it did.
template <typename Action> bool reportingLater(Action&& action) noexcept {
    try {
        std::forward<Action>(action)();
        return true;
    } catch (const Error& e) {
        raiseAfterEvent(e);
    } catch (const std::exception& e) {
        raiseAfterEvent(Error(e.what()));
    }
    return false;
}

} // namespace vorandel
