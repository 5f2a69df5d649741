#pragma once

// The value texts of the system information window. Each starts with one blank. Numbers follow
// the given locale: its thousands separator for the memory figures, its decimal separator for
// the processor speed.

#include "platform/system_facts.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace vorandel::reference::system_text {

QString plain(const QString& fact); // " " + fact
QString version(platform::VersionNumbers numbers);
QString colourDepth(int bits);
// A disk figure in kilobytes, the remainder dropped, without separators; -1 when the disk could
// not be read.
QString diskKilobytes(std::optional<quint64> bytes);
QString processorSpeed(double mhz, const QLocale& locale);
QString virtualMemory(quint64 bytes, const QLocale& locale);   // megabytes, " Mo"
QString physicalMemory(quint64 bytes, const QLocale& locale);  // megabytes, " mégaoctets"
QString availableMemory(quint64 bytes, const QLocale& locale); // kilobytes, " kilooctets"
QString memoryLoad(int percent);

} // namespace vorandel::reference::system_text
