// Feeds every file of the given folders (or files) to the fuzz entry, as a plain test.

#include "fuzz_cities.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Collects the paths named on the command line, taking from a folder the regular files directly
// inside it except .md ones, then reads each into memory and passes it to runOne. The exit code is
// 1 when nothing was collected and 0 once the loop has finished.
int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const fs::path p(argv[i]);
        if (fs::is_directory(p)) {
            for (const auto& e : fs::directory_iterator(p))
                if (e.is_regular_file() && e.path().extension() != ".md")
                    inputs.push_back(e.path());
        } else {
            inputs.push_back(p);
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "no input\n");
        return 1;
    }
    for (const auto& p : inputs) {
        std::printf("%s\n", p.filename().string().c_str());
        // Flushed before the run, so the name of an input that crashes the process is already
        // printed.
        std::fflush(stdout);
        std::ifstream f(p, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(f)),
                                std::istreambuf_iterator<char>());
        vorandel::reference::fuzz::runOne(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                          bytes.size());
    }
    std::printf("%zu inputs replayed\n", inputs.size());
    return 0;
}
