// vorandel-cities-db CITIES.tsv OUT.db: the build step that turns data/cities/cities.tsv into the
// Paradox table vorandel.db of the "Villes" window. The TSV's header line names the fields; each
// becomes an alpha field of the width given below, in the same order.

#include "paradox_writer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

// Widths leave room above the longest value of codes-postaux 4.1.2 (45 and 30 characters).
const std::map<std::string, int> fieldWidths = {
    {"VILLE", 50}, {"CODEPOSTAL", 5}, {"CODEINSEE", 5}, {"ACHEMINEMENT", 32}};

std::vector<std::string_view> split(std::string_view line) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        parts.push_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos)
            return parts;
        start = tab + 1;
    }
}

int run(const std::string& in, const std::string& out) {
    std::ifstream tsv(in, std::ios::binary);
    if (!tsv)
        throw std::runtime_error(in + ": cannot open");
    std::string line;
    if (!std::getline(tsv, line))
        throw std::runtime_error(in + ": empty");
    std::vector<vorandel::cities::ParadoxFieldSpec> fields;
    for (std::string_view name : split(line)) {
        const auto w = fieldWidths.find(std::string(name));
        if (w == fieldWidths.end())
            throw std::runtime_error(in + ": unknown field " + std::string(name));
        fields.push_back({w->first, vorandel::cities::ParadoxFieldSpec::Type::Alpha, w->second});
    }
    // Written under a temporary name, so an interrupted build leaves no half table behind.
    const std::string partial = out + ".part";
    int records = 0;
    {
        vorandel::cities::ParadoxWriter writer(partial, fields,
                                               std::filesystem::path(out).filename().string());
        int lineNumber = 1;
        while (std::getline(tsv, line)) {
            ++lineNumber;
            const auto values = split(line);
            if (values.size() != fields.size())
                throw std::runtime_error(in + ":" + std::to_string(lineNumber) +
                                         ": wrong number of fields");
            writer.addRecord(values);
            ++records;
        }
        writer.finish();
    }
    std::filesystem::rename(partial, out);
    std::cerr << out << ": " << records << " records\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: vorandel-cities-db CITIES.tsv OUT.db\n";
        return 2;
    }
    try {
        return run(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "vorandel-cities-db: " << e.what() << '\n';
        return 1;
    }
}
