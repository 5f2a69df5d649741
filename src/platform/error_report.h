#pragma once

// What the user is told of an error that ended a command, in the one error box. A
// vorandel::Error carries its own French text; any other exception is a fault of the program:
// the box says so, and the exception's type goes to the standard error stream for the report.

#include <QString>

#include <exception>

namespace vorandel::platform {

class Prompts;

struct ErrorReport {
    QString message;   // for the box
    QString faultType; // the exception's type when it is a program fault; empty otherwise
};

ErrorReport describeError(const std::exception_ptr& error);

// The error box: the message, a period added if it lacks one. Program faults are logged.
void showErrorBox(Prompts& prompts, const QString& message);
void showErrorBox(Prompts& prompts, const std::exception_ptr& error);
// Where there is no box to show (no prompts yet): the standard error stream.
void logError(const std::exception_ptr& error);

} // namespace vorandel::platform
