// Formatting engine: copying a text a block of units at a time, up to its terminator (and, for a
// format's plain text, a '%'). The engine's output (format_output.h) copies what is left, fewer
// units than a block or none at all without SSE2, one unit at a time.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vidiv::formatting {

// The units that end a copy: the terminator, and '%' when PERCENT. Nearly every unit has a bit
// that neither of them has, so one test passes it; the few others (a space among them) are
// looked at again.
template <bool PERCENT, typename Char> bool is_stop(Char unit) {
    const unsigned bits = static_cast<unsigned>(static_cast<std::make_unsigned_t<Char>>(unit));
    if constexpr (PERCENT) {
        constexpr unsigned NOT_IN_PERCENT = ~static_cast<unsigned>('%');
        return (bits & NOT_IN_PERCENT) == 0 && (bits == '%' || bits == 0);
    } else {
        return bits == 0;
    }
}

#if defined(__SSE2__)
namespace blocks_detail {

constexpr std::size_t BLOCK_BYTES = 16;

// A block read may pass the text's terminator, which is safe only where it cannot reach another
// page: an x86 page has at least 4096 bytes. The bytes from `at` to the end of its page.
inline std::size_t bytes_in_page(const void* at) {
    constexpr std::uintptr_t PAGE = 4096;
    return PAGE - (reinterpret_cast<std::uintptr_t>(at) & (PAGE - 1));
}

// One bit a byte of the block: set in every byte of each unit that stops the copy.
template <bool PERCENT, typename Char> unsigned stop_bits(__m128i units) {
    const __m128i zero = _mm_setzero_si128();
    if constexpr (sizeof(Char) == 1) {
        __m128i stops = _mm_cmpeq_epi8(units, zero);
        if constexpr (PERCENT) {
            stops = _mm_or_si128(stops, _mm_cmpeq_epi8(units, _mm_set1_epi8('%')));
        }
        return static_cast<unsigned>(_mm_movemask_epi8(stops));
    } else {
        __m128i stops = _mm_cmpeq_epi16(units, zero);
        if constexpr (PERCENT) {
            stops = _mm_or_si128(stops, _mm_cmpeq_epi16(units, _mm_set1_epi16('%')));
        }
        return static_cast<unsigned>(_mm_movemask_epi8(stops));
    }
}

} // namespace blocks_detail
#endif

// Copies whole blocks of `text` to `to` while a block fits before `end`, moving both past what it
// copied; true when it stopped at a unit that is_stop<PERCENT> accepts (text is there). A block
// that holds the stop is stored whole: the units after the stop, up to `end`, are not part of the
// text. Without SSE2 it copies nothing and gives false.
template <bool PERCENT, typename Char>
[[gnu::no_sanitize_address, gnu::no_sanitize_thread]] inline bool
copy_blocks([[maybe_unused]] const Char*& text, [[maybe_unused]] Char*& to,
            [[maybe_unused]] const Char* end) {
#if defined(__SSE2__)
    using namespace blocks_detail;
    constexpr std::ptrdiff_t BLOCK = BLOCK_BYTES / sizeof(Char);
    while (end - to >= BLOCK) {
        const std::size_t inPage = bytes_in_page(text);
        auto blocks =
            std::min((end - to) / BLOCK, static_cast<std::ptrdiff_t>(inPage / BLOCK_BYTES));
        if (blocks == 0) { // the page ends within the next block: its units there one by one
            for (std::size_t left = inPage / sizeof(Char); left > 0; --left) {
                if (is_stop<PERCENT>(*text)) {
                    return true;
                }
                *to++ = *text++;
            }
            continue;
        }
        for (; blocks > 0; --blocks) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), units);
            const unsigned stops = stop_bits<PERCENT, Char>(units);
            if (stops != 0) {
                const auto index =
                    static_cast<std::ptrdiff_t>(std::countr_zero(stops) / sizeof(Char));
                text += index;
                to += index;
                return true;
            }
            text += BLOCK;
            to += BLOCK;
        }
    }
#endif
    return false;
}

} // namespace vidiv::formatting
