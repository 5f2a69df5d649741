// cities_fuzz_seeds TABLE.db OUTDIR: small seeds for the fuzzer, cut from the build's cities
// table. The whole table (3 MB) would make every mutation slow; these keep its header and field
// names, and a few of its records in short block chains.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::string;

unsigned u16(const Bytes& b, std::size_t at) {
    return std::uint8_t(b[at]) | unsigned(std::uint8_t(b[at + 1])) << 8;
}

void put16(Bytes& b, std::size_t at, unsigned v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8 & 0xFF);
}

void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = char(v >> (8 * i) & 0xFF);
}

struct Block {
    unsigned next, prev;
    int records;
};

// The table's header with `blocks` blocks of blockKb kilobytes, in the file in the order given,
// chained from `first`; records copied from the start of the source's first block.
Bytes table(const Bytes& source, unsigned blockKb, unsigned first,
            const std::vector<Block>& blocks) {
    const unsigned recordSize = u16(source, 0x00);
    const unsigned headerSize = u16(source, 0x02);
    const std::size_t blockSize = std::size_t(blockKb) * 1024;
    const Bytes records = source.substr(headerSize + 6);
    Bytes out = source.substr(0, headerSize);
    std::uint32_t count = 0;
    std::size_t taken = 0;
    unsigned last = first;
    for (const Block& b : blocks) {
        Bytes block(blockSize, '\0');
        put16(block, 0, b.next);
        put16(block, 2, b.prev);
        put16(block, 4, unsigned((b.records - 1) * int(recordSize)) & 0xFFFF);
        const std::size_t n = std::size_t(b.records) * recordSize;
        block.replace(6, n, records.substr(taken, n));
        taken += n;
        count += std::uint32_t(b.records);
        out += block;
    }
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i].next == 0)
            last = unsigned(i + 1);
    out[0x05] = char(blockKb);
    put32(out, 0x06, count);
    put16(out, 0x0A, unsigned(blocks.size()));
    put16(out, 0x0C, unsigned(blocks.size()));
    put16(out, 0x0E, first);
    put16(out, 0x10, last);
    put16(out, 0x3A, unsigned(blocks.size()));
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: cities_fuzz_seeds TABLE.db OUTDIR\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const Bytes source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (source.size() < 0x800 || u16(source, 0x02) + 16 * 1024 > source.size()) {
        std::fprintf(stderr, "cities_fuzz_seeds: %s is no cities table\n", argv[1]);
        return 1;
    }
    const unsigned perKb = (1024 - 6) / u16(source, 0x00);
    const std::filesystem::path out(argv[2]);
    std::filesystem::create_directories(out);
    const auto write = [&](const char* name, const Bytes& bytes) {
        std::ofstream f(out / name, std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), std::streamsize(bytes.size()));
    };
    write("one-block", table(source, 1, 1, {{0, 0, int(perKb)}}));
    // Chained out of file order, with an empty block in the middle of the chain.
    write("three-blocks", table(source, 1, 1, {{3, 0, int(perKb)}, {0, 3, 3}, {2, 1, 0}}));
    write("two-blocks-16k", table(source, 16, 1, {{2, 0, 178}, {0, 1, 40}}));
    return 0;
}
