// Formatting engine: the bounded output of one formatting call. It never writes past the
// capacity, remembers that the text was cut, and ends a cut text on a whole character.
// whole_text_length is in format_output.cpp.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "format/unit_blocks.h"

namespace vidiv::formatting {

// The units at the start of `text` that form whole characters: a wide text loses a trailing
// high surrogate, a narrow text a trailing multibyte character of the locale left incomplete.
std::size_t whole_text_length(const char16_t* text, std::size_t length);
std::size_t whole_text_length(const char* text, std::size_t length);

template <typename Char> class Output {
public:
    // `capacity` counts the terminator and is at least 1.
    Output(Char* buffer, int capacity)
        : buffer_(buffer), at_(buffer), end_(buffer + (capacity - 1)) {}

    bool cut() const { return cut_; }

    void put(Char unit) {
        if (at_ != end_) {
            *at_++ = unit;
        } else {
            cut_ = true;
        }
    }

    void put(const Char* units, std::size_t count) { at_ = copy_units(at_, units, take(count)); }

    // Copies `text` up to its terminator, or up to its first '%' as well when PERCENT, as far as it
    // fits (else the text is cut); where it stopped in `text`. Whole blocks while a block fits
    // (unit_blocks.h), whose reads may pass the stop within its page, then unit by unit.
    template <bool PERCENT> const Char* putUntil(const Char* text) {
        Char* to = at_;
        if (!copy_blocks<PERCENT>(text, to, end_)) {
            for (; !is_stop<PERCENT>(*text); ++text) {
                if (to == end_) {
                    cut_ = true;
                    break;
                }
                *to++ = *text;
            }
        }
        at_ = to;
        return text;
    }

    void putAscii(std::string_view text) {
        const std::size_t fits = take(text.size());
        for (std::size_t index = 0; index < fits; ++index) {
            *at_++ = static_cast<Char>(text[index]);
        }
    }

    void fill(char ascii, std::size_t count) {
        at_ = std::fill_n(at_, take(count), static_cast<Char>(ascii));
    }

    // Terminates the text and gives the result of the formatting call.
    int finish() {
        std::size_t written = static_cast<std::size_t>(at_ - buffer_);
        if (cut_) {
            written = whole_text_length(buffer_, written);
        }
        buffer_[written] = Char{};
        return cut_ ? -1 : static_cast<int>(written);
    }

private:
    std::size_t take(std::size_t count) {
        const auto room = static_cast<std::size_t>(end_ - at_);
        if (count > room) {
            cut_ = true;
            return room;
        }
        return count;
    }

    Char* buffer_;
    Char* at_;
    Char* end_;
    bool cut_ = false;
};

} // namespace vidiv::formatting
