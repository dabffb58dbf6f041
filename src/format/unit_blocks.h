// Formatting engine: copying a text a block of units at a time, up to its terminator (and, for a
// format's plain text, a '%'), and widening narrow ASCII text the same way; the engine's output
// (format_output.h) and the template's writers copy what is left, fewer units than a block or
// all of it without SSE2, one unit at a time. And copying a text of known length in moves of a
// constant size.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

namespace blocks_detail {

// Fewer than 2 * UNITS units: two moves of UNITS that may overlap, or the same for half as many.
template <std::size_t UNITS, typename Char>
void copy_short(Char* to, const Char* text, std::size_t length) {
    if constexpr (UNITS == 1) {
        if (length == 1) {
            *to = *text;
        }
    } else if (length >= UNITS) {
        std::memcpy(to, text, UNITS * sizeof(Char));
        std::memcpy(to + length - UNITS, text + length - UNITS, UNITS * sizeof(Char));
    } else {
        copy_short<UNITS / 2>(to, text, length);
    }
}

} // namespace blocks_detail

// Copies `length` units of a text whose length is known, in moves of a constant size that may
// overlap (each stays within the text and within the length units at `to`): a short text of a
// line costs less than through a call of memcpy. Where the copy ends in `to`.
template <typename Char> Char* copy_units(Char* to, const Char* text, std::size_t length) {
    constexpr std::size_t BLOCK = 16 / sizeof(Char);
    if (length < BLOCK) {
        blocks_detail::copy_short<BLOCK / 2>(to, text, length);
        return to + length;
    }
    for (std::size_t done = 0; done + BLOCK < length; done += BLOCK) {
        std::memcpy(to + done, text + done, BLOCK * sizeof(Char));
    }
    std::memcpy(to + length - BLOCK, text + length - BLOCK, BLOCK * sizeof(Char));
    return to + length;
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
// copied; true when it stopped at a unit that is_stop<PERCENT> accepts (text is there). Of a
// block that holds the stop only the units before it are stored, so nothing past the copied text
// is written. Without SSE2 it copies nothing and gives false.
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
        if (blocks == 0) { // the page ends within the next block: its units there one by one,
            // and the unit that a text at an odd address has across the page's end with them
            for (std::size_t left = (inPage + sizeof(Char) - 1) / sizeof(Char); left > 0; --left) {
                if (is_stop<PERCENT>(*text)) {
                    return true;
                }
                *to++ = *text++;
            }
            continue;
        }
        for (; blocks > 0; --blocks) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
            const unsigned stops = stop_bits<PERCENT, Char>(units);
            if (stops != 0) {
                const auto index = std::countr_zero(stops) / sizeof(Char);
                to = copy_units(to, text, index);
                text += index;
                return true;
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), units);
            text += BLOCK;
            to += BLOCK;
        }
    }
#endif
    return false;
}

// How a widening of narrow text by blocks ended.
enum class Widened { ROOM, TERMINATOR, NOT_ASCII };

// Widens whole blocks of ASCII `text` into `to` while a block fits before `end`, moving both past
// what it widened: TERMINATOR when `text` is at its terminator, NOT_ASCII when a byte before the
// terminator of the block at `text` is not ASCII (nothing of that block is counted), ROOM when
// less than a block of room is left (or without SSE2). As copy_blocks, it writes nothing past
// the widened text.
[[gnu::no_sanitize_address, gnu::no_sanitize_thread]] inline Widened
widen_ascii_blocks([[maybe_unused]] const char*& text, [[maybe_unused]] char16_t*& to,
                   [[maybe_unused]] const char16_t* end) {
#if defined(__SSE2__)
    using namespace blocks_detail;
    constexpr std::ptrdiff_t BLOCK = BLOCK_BYTES;
    while (end - to >= BLOCK) {
        if (bytes_in_page(text) < BLOCK_BYTES) { // the page ends within the block: one byte
            const auto byte = static_cast<unsigned char>(*text);
            if (byte == 0) {
                return Widened::TERMINATOR;
            }
            if (byte >= 0x80) {
                return Widened::NOT_ASCII;
            }
            *to++ = byte;
            ++text;
            continue;
        }
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
        const unsigned terminators = stop_bits<false, char>(bytes);
        // The bits of the bytes before the first terminator, or of all when it has none.
        const unsigned before = (terminators & (0u - terminators)) - 1;
        if ((static_cast<unsigned>(_mm_movemask_epi8(bytes)) & before) != 0) {
            return Widened::NOT_ASCII;
        }
        const __m128i zero = _mm_setzero_si128();
        if (terminators != 0) {
            alignas(BLOCK_BYTES) char16_t wide[BLOCK];
            _mm_store_si128(reinterpret_cast<__m128i*>(wide), _mm_unpacklo_epi8(bytes, zero));
            _mm_store_si128(reinterpret_cast<__m128i*>(wide + BLOCK / 2),
                            _mm_unpackhi_epi8(bytes, zero));
            const auto index = static_cast<std::size_t>(std::countr_zero(terminators));
            to = copy_units(to, wide, index);
            text += index;
            return Widened::TERMINATOR;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + BLOCK / 2),
                         _mm_unpackhi_epi8(bytes, zero));
        text += BLOCK;
        to += BLOCK;
    }
#endif
    return Widened::ROOM;
}

} // namespace vidiv::formatting
