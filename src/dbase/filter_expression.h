#pragma once

// The one filter form the engine understands: FIELD ='value', a quote inside the value doubled.

#include <string>
#include <string_view>

namespace vorandel::dbase {

struct ParsedFilter {
    std::string field; // as written (the caller resolves it case-insensitively)
    std::string value; // UTF-8, doubled quotes made single
};

// Throws vorandel::Error with a French text on anything but that exact form.
ParsedFilter parseFilterExpression(std::string_view expression);

} // namespace vorandel::dbase
