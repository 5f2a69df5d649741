/*
 * Turns raw figures into display texts with functions that keep no state. Memory sizes are scaled
 * in floating point, rounded and grouped, while disk sizes are divided as whole numbers and stay
 * ungrouped. Locale options are changed on a copy, so the caller's locale is untouched.
 */
#include "reference/system_texts.h"

#include <cmath>

namespace vorandel::reference::system_text {

namespace {

// The number taken to the nearest whole number, its thousands grouped as the locale groups them.
QString grouped(double value, const QLocale& locale) {
    QLocale withGroups = locale;
    // Clearing this one flag brings the separators back even if the given locale omits them; its
    // other options are kept.
    withGroups.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return withGroups.toString(qlonglong(std::llround(value)));
}

} // namespace

QString plain(const QString& fact) {
    return QLatin1Char(' ') + fact;
}

QString version(platform::VersionNumbers numbers) {
    return QString::fromUtf8(" Version n° %1.%2").arg(numbers.major).arg(numbers.minor);
}

QString colourDepth(int bits) {
    return QStringLiteral(" %1 bits").arg(bits);
}

QString diskKilobytes(std::optional<quint64> bytes) {
    // Integer division drops the remainder: 2047 bytes give 1.
    const QString number = bytes ? QString::number(*bytes / 1024) : QStringLiteral("-1");
    return QStringLiteral(" %1 kilooctets").arg(number);
}

QString processorSpeed(double mhz, const QLocale& locale) {
    QLocale plainLocale = locale;
    // Without this option 1234.5 would be grouped; with it the digits run on as 1234, then the
    // decimal separator and 50.
    plainLocale.setNumberOptions(QLocale::OmitGroupSeparator);
    return QStringLiteral(" %1 MHz").arg(plainLocale.toString(mhz, 'f', 2));
}

QString virtualMemory(quint64 bytes, const QLocale& locale) {
    return QStringLiteral(" %1 Mo").arg(grouped(double(bytes) / 1024 / 1024, locale));
}

QString physicalMemory(quint64 bytes, const QLocale& locale) {
    return QString::fromUtf8(" %1 mégaoctets").arg(grouped(double(bytes) / 1024 / 1024, locale));
}

QString availableMemory(quint64 bytes, const QLocale& locale) {
    return QStringLiteral(" %1 kilooctets").arg(grouped(double(bytes) / 1024, locale));
}

QString memoryLoad(int percent) {
    // A percent sign with no digit after it is no placeholder, so 42 gives " 42 %".
    return QStringLiteral(" %1 %").arg(percent);
}

} // namespace vorandel::reference::system_text
