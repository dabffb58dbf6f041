// libFuzzer target for the expansion of line and file-name templates (src/writer/template.h):
// any template, identity, level name, source file and function names and message format, any
// level, any clock reading and zone (through the clock seam), with and without an argument list,
// into any capacity. Checked: nothing is written past the capacity, the text is terminated, a cut
// expansion is the whole expansion's beginning, short of at most one character that did not fit
// whole, and the compiled template (compiled_template.h) writes the same, also for a second record.
// Native only; configure with clang and -DVIDIV_BUILD_FUZZ=ON (fuzz/CMakeLists.txt), or run
// scripts/fuzz.
#include "base/seams.h"
#include "base/text.h"
#include "platform/platform.h"
#include "settings/levels.h"
#include "settings/logger_settings.h"
#include "writer/compiled_template.h"
#include "writer/packed_time.h"
#include "writer/template.h"
#include "writer/time_zone.h"

#include <clocale>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Each conversion of the message takes at most three values (width, precision, value): with at
// most this many, the values passed below always suffice.
constexpr std::size_t MOST_CONVERSIONS = 8;
constexpr int WHOLE_CAPACITY = 1 << 13;
constexpr char16_t PART_SEPARATOR = 0xFFFF;

std::int64_t clockReading = 0;
vidiv::platform::TimeZoneReading zoneReading{};

std::int64_t fuzzed_clock() {
    return clockReading;
}

bool fuzzed_zone(vidiv::platform::TimeZoneReading& reading) {
    reading = zoneReading;
    return true;
}

vidiv::LoggerSettings settings;

struct Input {
    std::u16string templateText;
    std::u16string ident;
    std::u16string levelName;
    std::string file;
    std::string function;
    std::u16string message;
    LogLevel level = 0;
    bool withValues = false;
    std::int32_t line = 0;
};

// Expands into a heap buffer of exactly `capacity` units, so that a write past it is caught.
std::u16string expand(const Input& input, int capacity, ...) {
    va_list values;
    va_start(values, capacity);
    LogRecord record{};
    record.level = input.level;
    record.file = input.file.c_str();
    record.function = input.function.c_str();
    record.line = input.line;
    record.format = input.message.c_str();
    record.args = input.withValues ? VQ_ARGS_FROM_VA_LIST(values) : nullptr;
    std::vector<char16_t> buffer(static_cast<std::size_t>(capacity), u'#');
    vidiv::PackedTime stamp(vidiv::PACKED_TIME_UNSET);
    const int index = vidiv::levelIndex(input.level);
    const int length = vidiv::expandTemplate(input.templateText.c_str(), buffer.data(), capacity,
                                             record, index, settings, stamp);
    if (buffer[static_cast<std::size_t>(capacity) - 1] != u'\0') {
        __builtin_trap();
    }
    vidiv::CompiledTemplate compiled;
    if (compiled.compile(input.templateText.c_str(), settings)) {
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<char16_t> again(static_cast<std::size_t>(capacity), u'#');
            vidiv::PackedTime own(vidiv::PACKED_TIME_UNSET);
            if (compiled.expand(again.data(), capacity, record, index, settings, own) != length ||
                again[static_cast<std::size_t>(capacity) - 1] != u'\0' ||
                std::u16string(again.data()) != std::u16string(buffer.data())) {
                __builtin_trap();
            }
        }
    }
    va_end(values);
    return std::u16string(buffer.data());
}

std::u16string expand_with_values(const Input& input, int capacity, const void* p, double d) {
    return expand(input, capacity, p, p, p, p, p, p, p, p, p, p, p, p, p, p, p, p, p, p, p, p, p, p,
                  p, p, d, d, d, d, d, d, d, d);
}

std::string narrow_of(const std::u16string& units) {
    std::string text;
    for (char16_t unit : units) {
        text += static_cast<char>(unit);
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return vidiv::seam_set("system_time", &fuzzed_clock) ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t HEADER = 16;
    if (size < HEADER) {
        return 0;
    }
    const int capacity = 1 + (data[0] | data[1] << 8) % 1100;
    Input input;
    input.level = data[2] == 0x7F   ? INT32_MAX
                  : data[2] == 0x80 ? INT32_MIN
                                    : static_cast<std::int8_t>(data[2]);
    const std::uint8_t flags = data[3];
    input.withValues = (flags & 1) != 0;
    std::setlocale(LC_ALL, (flags & 2) != 0 ? "C.UTF-8" : "C");
    std::memcpy(&clockReading, data + 4, sizeof clockReading);
    zoneReading.rule = data[12] % 4;
    zoneReading.biasMinutes = static_cast<std::int8_t>(data[13]) * 12;
    zoneReading.extraBiasMinutes = static_cast<std::int8_t>(data[14]) * 12;
    input.line = static_cast<std::int8_t>(data[15]) * 1000003;

    // The rest is UTF-16, in parts apart by U+FFFF: template, identity, level name, source file
    // and function (their units' low bytes), message.
    std::u16string parts[6];
    std::size_t part = 0;
    for (std::size_t at = HEADER; at + 1 < size; at += 2) {
        const auto unit = static_cast<char16_t>(data[at] | data[at + 1] << 8);
        if (unit == PART_SEPARATOR && part + 1 < std::size(parts)) {
            ++part;
        } else if (unit != u'\0') {
            parts[part] += unit;
        }
    }
    input.templateText = parts[0];
    input.ident = parts[1];
    input.levelName = parts[2];
    input.file = narrow_of(parts[3]);
    input.function = narrow_of(parts[4]);
    input.message = parts[5];
    std::size_t conversions = 0;
    for (char16_t unit : input.message) {
        conversions += unit == u'%';
    }
    if (conversions > MOST_CONVERSIONS) {
        return 0;
    }

    // Each input reads its own clock from an empty zone cache: the zone's entry set anew empties
    // it.
    if (!vidiv::seam_set("time_zone", &fuzzed_zone)) {
        return 0;
    }
    vidiv::loadTimeZoneBias();
    const int index = vidiv::levelIndex(input.level);
    settings.ident = (flags & 4) != 0 ? vidiv::owned_copy(input.ident.c_str()) : vidiv::OwnedText();
    settings.levels[index] =
        (flags & 8) != 0 ? vidiv::owned_copy(input.levelName.c_str()) : vidiv::OwnedText();

    alignas(char16_t) char text[40] = {};
    std::memcpy(text, data + HEADER, size - HEADER < 32 ? size - HEADER : 32);
    const double d = static_cast<double>(size) / 3.0;
    const std::u16string whole = expand_with_values(input, WHOLE_CAPACITY, text, d);
    const std::u16string cut = expand_with_values(input, capacity, text, d);
    settings.ident.reset();
    settings.levels[index].reset();

    const auto room = static_cast<std::size_t>(capacity) - 1;
    if (whole.size() < WHOLE_CAPACITY - 2 && cut != whole &&
        (whole.compare(0, cut.size(), cut) != 0 || cut.size() + 1 < room)) {
        __builtin_trap();
    }
    return 0;
}
