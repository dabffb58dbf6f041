// Benchmarks: each record's own mark in its line, and the count of lines lost in a run: a call
// answered 1 whose line is not in the file, a line in the file whose call answered 0, a line that
// carries no mark of the run or one seen twice. Callers: the file-sink benchmarks, native and under
// Wine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// The writers of a run are numbered across all its processes and threads, from 0 to 59.
inline constexpr int MAX_RECORDS_PER_WRITER = 1000000;

// Five characters (base 36 of writer * MAX_RECORDS_PER_WRITER + record) in place of the record's
// client "alpha", so its line keeps its length.
struct RecordMark {
    char16_t wide[6];
    char narrow[6];
};
RecordMark record_mark(int writer, int record);

// answers[writer][record] is 1 when that call answered 1, else 0.
using Answers = std::vector<std::vector<std::uint8_t>>;

// The calls that answered 0.
std::int64_t refused_calls(const Answers& answers);

struct LostLines {
    std::int64_t missing = 0;
    std::int64_t unexpected = 0;
    std::int64_t unreadable = 0;
    std::int64_t total() const { return missing + unexpected + unreadable; }
    LostLines& operator+=(const LostLines& other);
};

// Reads `file` (its lines as the benchmarks' records make them) against the answers.
LostLines count_lost_lines(const std::string& file, const Answers& answers);

// The same for records without marks, all one line: only how many lines are missing or too many
// against the calls answered 1.
LostLines count_lost_unmarked_lines(const std::string& file, std::int64_t answeredOne);

// "0 lost", or the count and its parts.
std::string describe(const LostLines& lost);

} // namespace bench
