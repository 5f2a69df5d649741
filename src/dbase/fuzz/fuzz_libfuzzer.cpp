// libFuzzer entry point.

#include "fuzz_table.h"

// libFuzzer reserves nonzero results, so a completed run returns 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vorandel::dbase::fuzz::runOne(data, size);
    return 0;
}
