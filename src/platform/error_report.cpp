/*
 * Turns an exception into a French message and, for a program fault, the name of its type. The
 * exception form of showErrorBox() and logError() both go through describeError() and logFault(),
 * then differ in where the message goes: to the prompts or to the standard error stream.
 */
#include "platform/error_report.h"

#include "dbase/error.h"
#include "platform/prompts.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <typeinfo>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#endif

namespace vorandel::platform {

namespace {

QString typeName(const std::type_info& type) {
#if __has_include(<cxxabi.h>)
    int status = 0;
    // __cxa_demangle returns memory from malloc, so the pointer releases it with free. If
    // demangling fails, the raw type name is used instead.
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    if (status == 0 && name)
        return QString::fromLatin1(name.get());
#endif
    return QString::fromLatin1(type.name());
}

void logFault(const ErrorReport& report) {
    if (!report.faultType.isEmpty())
        std::fprintf(stderr, "vorandel : erreur du programme (%s) : %s\n",
                     report.faultType.toLocal8Bit().constData(),
                     report.message.toLocal8Bit().constData());
}

} // namespace

ErrorReport describeError(const std::exception_ptr& error) {
    const QString fault = QStringLiteral("Erreur interne du programme, la commande est abandonnée");
    try {
        // Rethrowing is how the type behind the pointer is found, so the pointer must not be null.
        // bad_alloc derives from std::exception and has to be caught ahead of it, or it would be
        // reported as an internal fault.
        std::rethrow_exception(error);
    } catch (const Error& e) {
        return {QString::fromUtf8(e.what()), {}};
    } catch (const std::bad_alloc& e) {
        return {QStringLiteral("Mémoire insuffisante, la commande est abandonnée"),
                typeName(typeid(e))};
    } catch (const std::exception& e) {
        return {fault + QStringLiteral(" : ") + QString::fromLocal8Bit(e.what()),
                typeName(typeid(e))};
    } catch (...) {
        return {fault, QStringLiteral("exception inconnue")};
    }
}

void showErrorBox(Prompts& prompts, const QString& message) {
    prompts.error(errorBoxText(message));
}

void showErrorBox(Prompts& prompts, const std::exception_ptr& error) {
    const ErrorReport report = describeError(error);
    logFault(report);
    showErrorBox(prompts, report.message);
}

void logError(const std::exception_ptr& error) {
    const ErrorReport report = describeError(error);
    logFault(report);
    // logFault() has already printed the message of a program fault; an empty faultType means
    // nothing has been printed yet.
    if (report.faultType.isEmpty())
        std::fprintf(stderr, "%s\n", errorBoxText(report.message).toLocal8Bit().constData());
}

} // namespace vorandel::platform
