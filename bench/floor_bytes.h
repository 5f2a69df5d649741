#pragma once

// The byte loops the floors share: a padded field compared with a pattern, a field's length
// without its trailing blanks. Inline, so that each floor's loop is compiled as one piece.

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorandel::bench {

// Which of two ways a padded field is compared with the category. The library's memcmp and a
// loop of eight bytes at a time each win on some machines and field widths: the benchmarks
// time both and divide by the faster, naming it.
enum class FieldCompare { Memcmp, Words };

inline const char* compareName(FieldCompare c) {
    return c == FieldCompare::Memcmp ? "memcmp" : "8-byte words";
}

template <FieldCompare C>
inline bool equalField(const unsigned char* a, const unsigned char* b, std::size_t n) {
    if constexpr (C == FieldCompare::Memcmp) {
        return std::memcmp(a, b, n) == 0;
    } else {
        for (; n >= 8; n -= 8, a += 8, b += 8) {
            std::uint64_t x, y;
            std::memcpy(&x, a, 8);
            std::memcpy(&y, b, 8);
            if (x != y)
                return false;
        }
        for (; n > 0; --n)
            if (*a++ != *b++)
                return false;
        return true;
    }
}

// Length without trailing blanks and NULs, sixteen bytes at a time where the machine has
// SSE2: the wide fields of a card are mostly padding.
inline std::size_t trimmedLength(const unsigned char* v, std::size_t n) {
#if defined(__SSE2__)
    const __m128i blank = _mm_set1_epi8(' ');
    const __m128i zero = _mm_setzero_si128();
    while (n >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + n - 16));
        const unsigned padding = unsigned(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, blank), _mm_cmpeq_epi8(x, zero))));
        if (padding != 0xFFFF)
            return n - 16 + std::size_t(32 - __builtin_clz(~padding & 0xFFFF));
        n -= 16;
    }
#else
    constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
    while (n >= 8) {
        std::uint64_t w;
        std::memcpy(&w, v + n - 8, 8);
        if (w != kBlanks && w != 0)
            break;
        n -= 8;
    }
#endif
    while (n > 0 && (v[n - 1] == ' ' || v[n - 1] == '\0'))
        --n;
    return n;
}

} // namespace vorandel::bench
