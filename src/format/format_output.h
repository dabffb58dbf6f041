// Formatting engine: the bounded output of one formatting call. It never writes past the
// capacity, remembers that the text was cut, and ends a cut text on a whole character.
// whole_text_length is in format_output.cpp.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace vidiv::formatting {

// The units at the start of `text` that form whole characters: a wide text loses a trailing
// high surrogate, a narrow text a trailing multibyte character of the locale left incomplete.
std::size_t whole_text_length(const char16_t* text, std::size_t length);
std::size_t whole_text_length(const char* text, std::size_t length);

template <typename Char> class Output {
public:
    // `capacity` counts the terminator and is at least 1.
    Output(Char* buffer, int capacity)
        : buffer_(buffer), limit_(static_cast<std::size_t>(capacity) - 1) {}

    bool cut() const { return cut_; }

    void put(Char unit) {
        if (written_ < limit_) {
            buffer_[written_++] = unit;
        } else {
            cut_ = true;
        }
    }

    void put(const Char* units, std::size_t count) {
        const std::size_t fits = take(count);
        std::copy_n(units, fits, buffer_ + written_);
        written_ += fits;
    }

    // Copies `text` up to its first unit that `stops` accepts, as far as it fits (else the text is
    // cut); where it stopped in `text`. Four units a round while four fit, so that the room is
    // looked at once for them; no unit after the one that stops is read.
    template <typename Stops> const Char* putUntil(const Char* text, Stops stops) {
        Char* to = buffer_ + written_;
        Char* const end = buffer_ + limit_;
        for (; end - to >= ROUND; text += ROUND, to += ROUND) {
            for (std::size_t index = 0; index < ROUND; ++index) {
                if (stops(text[index])) {
                    written_ = static_cast<std::size_t>(to + index - buffer_);
                    return text + index;
                }
                to[index] = text[index];
            }
        }
        for (; !stops(*text); ++text) {
            if (to == end) {
                cut_ = true;
                break;
            }
            *to++ = *text;
        }
        written_ = static_cast<std::size_t>(to - buffer_);
        return text;
    }

    void putAscii(std::string_view text) {
        const std::size_t fits = take(text.size());
        for (std::size_t index = 0; index < fits; ++index) {
            buffer_[written_++] = static_cast<Char>(text[index]);
        }
    }

    void fill(char ascii, std::size_t count) {
        const std::size_t fits = take(count);
        std::fill_n(buffer_ + written_, fits, static_cast<Char>(ascii));
        written_ += fits;
    }

    // Terminates the text and gives the result of the formatting call.
    int finish() {
        if (cut_) {
            written_ = whole_text_length(buffer_, written_);
        }
        buffer_[written_] = Char{};
        return cut_ ? -1 : static_cast<int>(written_);
    }

private:
    static constexpr std::ptrdiff_t ROUND = 4;

    std::size_t take(std::size_t count) {
        const std::size_t room = limit_ - written_;
        if (count > room) {
            cut_ = true;
            return room;
        }
        return count;
    }

    Char* buffer_;
    std::size_t limit_;
    std::size_t written_ = 0;
    bool cut_ = false;
};

} // namespace vidiv::formatting
