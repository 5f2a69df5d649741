#pragma once

// What the card dialogs' hints say about a box's text. Hints only: nothing here refuses a value
// or rewrites one.

#include <QString>

#include <optional>

namespace vorandel::cards {

// The social-security number: 13 characters and a 2-digit key, blanks and full stops ignored;
// Corsica's département 2A or 2B counts as 19 or 18 for the key, which is 97 - (number mod 97).
struct NirKey {
    bool right = false;
    int expected = 0; // the key the 13 characters call for
};
// nullopt when the text is no such number (say nothing then).
std::optional<NirKey> checkNirKey(const QString& text);

// A French telephone number: 0 and 9 digits, or +33 and 9 digits (blanks, full stops and
// hyphens ignored).
struct FrenchPhone {
    QString grouped;      // "06 12 34 56 78", "+33 6 12 34 56 78"
    bool mobile = false;  // 06 or 07
    bool special = false; // 08: neither a line at home nor a mobile
};
std::optional<FrenchPhone> frenchPhone(const QString& text);

// Two birth dates as people type them: the same numbers in the same order whatever stands
// between them ("12/03/1950", "12.3.1950"); otherwise the same text, case and accents ignored.
bool sameBirthDate(const QString& a, const QString& b);

// Two names, case and accents ignored, blanks at the ends too.
bool sameName(const QString& a, const QString& b);

} // namespace vorandel::cards
