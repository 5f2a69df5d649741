// The index order each language driver asks for: the engine's collation tables, which are the
// order TDbf applies (the reference the check judges against).

#include "table_check.h"

#include "dbase/collation.h"

#include <string_view>

namespace vorandel::admin {

KeyCompare keyCompareFor(std::uint8_t ldid) {
    const dbase::Collation collation(ldid);
    return [collation](const unsigned char* a, const unsigned char* b, int len) {
        return collation.compare(std::string_view(reinterpret_cast<const char*>(a), len),
                                 std::string_view(reinterpret_cast<const char*>(b), len));
    };
}

} // namespace vorandel::admin
