// libFuzzer target for the formatting engine (src/format/format.h): arbitrary formats of both
// widths, arbitrary capacities, the "C" and a UTF-8 locale, and values that every conversion can
// take. Native only: configure with clang and -DVIDIV_BUILD_FUZZ=ON, or by hand:
//   clang++ -std=c++20 -g -fsanitize=fuzzer,address,undefined -Iinclude -Isrc -Isrc/platform/posix
//     fuzz/format_fuzz.cpp src/format/format_*.cpp src/platform/text_conversion.cpp
//     src/platform/posix/locale.cpp
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "format/format.h"

namespace {

// Each conversion takes at most three values (width, precision, value): with at most this many
// conversions, the values passed below always suffice.
constexpr std::size_t kMostConversions = 8;

template <typename Char> std::size_t conversions_in(const std::basic_string<Char>& format) {
    std::size_t count = 0;
    for (Char unit : format) {
        count += unit == '%';
    }
    return count;
}

// The text must end at the terminator, within the capacity, and nothing after it may be touched.
template <typename Char> void check(const std::vector<Char>& buffer, int capacity, int result) {
    const std::size_t length = std::char_traits<Char>::length(buffer.data());
    if (length >= static_cast<std::size_t>(capacity) ||
        (result != -1 && static_cast<std::size_t>(result) < length)) {
        __builtin_trap();
    }
    for (std::size_t index = capacity; index < buffer.size(); ++index) {
        if (buffer[index] != Char('#')) {
            __builtin_trap();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    std::setlocale(LC_ALL, (data[0] & 1) != 0 ? "C.UTF-8" : "C");
    const int capacity = 1 + data[1] % 80;
    data += 2;
    size -= 2;

    // Every string value points here: the input's first bytes, terminated in both widths.
    alignas(char16_t) char text[40] = {};
    std::memcpy(text, data, size < 32 ? size : 32);
    const void* p = text;
    const double d = static_cast<double>(size) / 3.0;
    const long double ld = d;

    const std::string narrowFormat(reinterpret_cast<const char*>(data), size);
    if (conversions_in(narrowFormat) <= kMostConversions) {
        std::vector<char> buffer(static_cast<std::size_t>(capacity) + 16, '#');
        const int result = vidiv::format_narrow(
            buffer.data(), capacity, narrowFormat.c_str(), p, p, p, p, p, p, p, p, p, p, p, p, p, p,
            p, p, p, p, p, p, p, p, p, p, d, d, d, d, d, d, d, d, ld, ld, ld, ld, ld, ld, ld, ld);
        check(buffer, capacity, result);
    }

    std::u16string wideFormat(size / 2, u'\0');
    std::memcpy(wideFormat.data(), data, wideFormat.size() * sizeof(char16_t));
    if (conversions_in(wideFormat) <= kMostConversions) {
        std::vector<char16_t> buffer(static_cast<std::size_t>(capacity) + 16, u'#');
        const int result = vidiv::format_wide(
            buffer.data(), capacity, wideFormat.c_str(), p, p, p, p, p, p, p, p, p, p, p, p, p, p,
            p, p, p, p, p, p, p, p, p, p, d, d, d, d, d, d, d, d, ld, ld, ld, ld, ld, ld, ld, ld);
        check(buffer, capacity, result);
    }
    return 0;
}
