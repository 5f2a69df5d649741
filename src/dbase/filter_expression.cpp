/*
 * Builds and parses the filter text FIELD ='value': the builder doubles the quotes inside the
 * value and the parser makes them single again, so a value survives the round trip.
 */
#include "filter_expression.h"

#include "base/error.h"
#include "table.h"

namespace vorandel::dbase {

std::string filterExpression(std::string_view field, std::string_view value) {
    std::string e;
    // Four characters are fixed (the blank, the equals sign and two quotes); the fifth leaves room
    // for one doubled quote.
    e.reserve(field.size() + value.size() + 5);
    e.append(field);
    e += " ='";
    for (char c : value) {
        e.push_back(c);
        if (c == '\'')
            e.push_back('\'');
    }
    e.push_back('\'');
    return e;
}

namespace {

// Field names of foreign tables may hold '-' and the like: a name ends at the blank.
bool isNameChar(char c) {
    return c != ' ' && c != '=' && c != '\'' && c != '\0';
}

[[noreturn]] void malformed(std::string_view e, const char* why) {
    throw Error("Expression de filtre incorrecte « " + std::string(e) + " » : " + why);
}

} // namespace

ParsedFilter parseFilterExpression(std::string_view e) {
    std::size_t i = 0;
    while (i < e.size() && isNameChar(e[i]))
        ++i;
    if (i == 0)
        malformed(e, "nom de champ attendu");
    ParsedFilter f;
    f.field.assign(e.substr(0, i));
    if (e.substr(i, 3) != " ='")
        malformed(e, "« ='» attendu après le nom du champ");
    i += 3;
    bool closed = false;
    while (i < e.size()) {
        const char c = e[i++];
        if (c != '\'') {
            f.value.push_back(c);
            continue;
        }
        // A quote followed by another is data, a lone one ends the value: 'l''an' gives l'an.
        if (i < e.size() && e[i] == '\'') {
            f.value.push_back('\'');
            ++i;
            continue;
        }
        closed = true;
        break;
    }
    if (!closed)
        malformed(e, "apostrophe de fin manquante");
    // Even a blank after the closing quote is refused.
    if (i != e.size())
        malformed(e, "texte après la valeur");
    return f;
}

} // namespace vorandel::dbase
