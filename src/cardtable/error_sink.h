#pragma once

// The error policy's second half. Commands throw up to the one handler at the event loop (the
// application object's notify). Where an error must not travel (a signal emission, a model
// callback, a paint event, a destructor), it is handed to this sink instead: the exception is
// raised again, as it was, in an event of its own right after the current one, so the same
// handler shows it in the same box. That handler must exist: platform::Application is it; a
// program on a bare QCoreApplication would end at the first such error.

#include "dbase/error.h"

#include <exception>
#include <utility>

namespace vorandel {

void raiseAfterEvent(std::exception_ptr error);
inline void raiseAfterEvent(const Error& error) {
    raiseAfterEvent(std::make_exception_ptr(error));
}

// Runs the action; whatever it throws goes to the sink. Returns false when it threw.
template <typename Action> bool reportingLater(Action&& action) noexcept {
    try {
        std::forward<Action>(action)();
        return true;
    } catch (...) {
        raiseAfterEvent(std::current_exception());
    }
    return false;
}

} // namespace vorandel
