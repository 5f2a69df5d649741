#pragma once

// Small helpers the tests share: a command's error text, whole files read and written.

#include "base/error.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace testing {

// The French text of the vorandel::Error f throws, or "<no error>".
inline QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const vorandel::Error& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<no error>");
}

// The file's bytes, or "<missing>" when it cannot be read.
QByteArray readFile(const QString& path);
// Replaces the file's content; the test fails when it cannot.
void writeFile(const QString& path, const QByteArray& bytes);

} // namespace testing
