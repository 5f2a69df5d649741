#pragma once

// What a typed character does to a box. Only key presses are judged, in the sense of a Windows
// character message: keys that type nothing (arrows, Delete, Tab, Home...) always pass, and text
// pasted through the context menu is never filtered.

#include <QString>

class QKeyEvent;

namespace vorandel::cards {

// The character a key press types ("\b" for backspace), or empty when it types none.
QString typedText(const QKeyEvent& event);

// Digits, full stops, backspace and the decimal separator pass; a decimal separator only while
// the box's own text holds none.
bool digitFilterAccepts(const QString& typed, const QString& boxText,
                        const QString& decimalSeparator);
// The same with the decimal separator of the user's locale (QLocale()).
bool digitFilterAccepts(const QString& typed, const QString& boxText);

// The postal-code box: digits and backspace only.
bool postalCodeAccepts(const QString& typed);

// The typed character in capitals, or empty when it is no lower-case letter.
QString capitalOf(const QString& typed);

} // namespace vorandel::cards
