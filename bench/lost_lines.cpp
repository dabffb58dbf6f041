// Benchmarks: the records' marks and the lost lines; see lost_lines.h.
#include "lost_lines.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string_view>

namespace bench {
namespace {

// Gives each record a mark computed from its writer and record numbers, then reads the finished
// file back and compares the marks found with the calls' answers. record_mark encodes and
// read_mark decodes, so both depend on the same digits, base and length. Runs whose lines are all
// alike can only be compared by number of lines.
constexpr char DIGITS[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr int BASE = 36;
// Five base-36 digits hold codes up to 60466175, enough for writer 59, record 999999 (code
// 59999999).
constexpr int MARK_LENGTH = 5;
// Must match the text before the client in the logged message, or every line counts as unreadable.
constexpr std::string_view MARK_PREFIX = "from client ";

// The writer and record of a mark, or -1 when it is none of this run's.
std::int64_t read_mark(std::string_view line) {
    const std::size_t at = line.find(MARK_PREFIX);
    if (at == std::string_view::npos || line.size() < at + MARK_PREFIX.size() + MARK_LENGTH) {
        return -1;
    }
    std::int64_t code = 0;
    for (const char digit : line.substr(at + MARK_PREFIX.size(), MARK_LENGTH)) {
        const std::size_t value = std::string_view(DIGITS).find(digit);
        if (value == std::string_view::npos) {
            return -1;
        }
        code = code * BASE + static_cast<std::int64_t>(value);
    }
    return code;
}

} // namespace

RecordMark record_mark(int writer, int record) {
    // Zeroing leaves a terminator after the five digits in both arrays.
    RecordMark mark{};
    std::int64_t code = static_cast<std::int64_t>(writer) * MAX_RECORDS_PER_WRITER + record;
    // Filled from the last digit backwards, with leading zeros keeping the length: writer 1,
    // record 0 is code 1000000, which becomes "0lfls".
    for (int index = MARK_LENGTH - 1; index >= 0; --index) {
        mark.narrow[index] = DIGITS[code % BASE];
        mark.wide[index] = static_cast<char16_t>(mark.narrow[index]);
        code /= BASE;
    }
    return mark;
}

std::int64_t refused_calls(const Answers& answers) {
    std::int64_t refused = 0;
    for (const auto& writer : answers) {
        refused += std::count(writer.begin(), writer.end(), 0);
    }
    return refused;
}

LostLines& LostLines::operator+=(const LostLines& other) {
    missing += other.missing;
    unexpected += other.unexpected;
    unreadable += other.unreadable;
    return *this;
}

LostLines count_lost_lines(const std::string& file, const Answers& answers) {
    LostLines lost;
    Answers seen;
    for (const auto& writer : answers) {
        seen.emplace_back(writer.size(), 0);
    }
    // A file that cannot be opened yields no lines, so every call answered 1 counts as missing.
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        const std::int64_t code = read_mark(line);
        const std::int64_t writer = code / MAX_RECORDS_PER_WRITER;
        const std::int64_t record = code % MAX_RECORDS_PER_WRITER;
        // The negative code of an unmarked line must be rejected before writer is used as an
        // index.
        if (code < 0 || writer >= static_cast<std::int64_t>(seen.size()) ||
            record >= static_cast<std::int64_t>(seen[writer].size())) {
            ++lost.unreadable;
            continue;
        }
        std::uint8_t& written = seen[writer][record];
        // Adds 0 for a mark's first line and 1 for each repeat.
        lost.unreadable += written;
        written = 1;
    }
    for (std::size_t writer = 0; writer < answers.size(); ++writer) {
        for (std::size_t record = 0; record < answers[writer].size(); ++record) {
            const bool answered = answers[writer][record] != 0;
            const bool written = seen[writer][record] != 0;
            lost.missing += answered && !written ? 1 : 0;
            lost.unexpected += !answered && written ? 1 : 0;
        }
    }
    return lost;
}

LostLines count_lost_unmarked_lines(const std::string& file, std::int64_t answeredOne) {
    std::ifstream in(file, std::ios::binary);
    const std::int64_t lines =
        std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
    LostLines lost;
    // Only the net difference shows: 10 answers and 9 lines give 1 missing, while a lost line and
    // an extra one cancel out.
    lost.missing = std::max<std::int64_t>(answeredOne - lines, 0);
    lost.unexpected = std::max<std::int64_t>(lines - answeredOne, 0);
    return lost;
}

std::string describe(const LostLines& lost) {
    if (lost.total() == 0) {
        return "0 lost";
    }
    return std::to_string(lost.total()) + " lost (" + std::to_string(lost.missing) +
           " answered 1 but missing, " + std::to_string(lost.unexpected) +
           " written but answered 0, " + std::to_string(lost.unreadable) +
           " torn, foreign or repeated)";
}

} // namespace bench
