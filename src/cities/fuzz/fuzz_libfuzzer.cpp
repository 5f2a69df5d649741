// libFuzzer entry point.

#include "fuzz_cities.h"

// Hands the input to runOne; returning 0 tells libFuzzer the run was normal.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vorandel::reference::fuzz::runOne(data, size);
    return 0;
}
