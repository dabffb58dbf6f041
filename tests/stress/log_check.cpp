// Stress test of the file sink: the read-back of the live file and its backups; see
// log_check.h. Every line must be exactly the line of one record (or of one logger's wait
// statistics): a line that two writers mixed, or that a write cut, matches none.
#include "stress/log_check.h"

#include "stress/many_writers.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string_view>

namespace fs = std::filesystem;

namespace vidiv::test {
namespace {

// Reads a finished run's log back and sorts what it holds into counters for the test to judge.
// check_log lists the directory, works out which numbered backups form an unbroken series, then
// feeds them and the live file to one Reader. The Reader splits each file into lines and tries
// each as a record, then as a statistics line, else counts it as torn. Its tables carry over from
// file to file, so the reading order matters, and finish must come after the last file, when a
// record not seen is really absent.
constexpr std::size_t EXAMPLES = 5;

// "YYYY-MM-DD hh:mm:ss.zzz PPPPPPPP TTTTTTTT ": the fields that no record can predict. Each
// writer process must show one process id of its own.
constexpr std::string_view HEADER_SHAPE = "0000-00-00 00:00:00.000 XXXXXXXX XXXXXXXX ";

bool header_is_well_formed(std::string_view line) {
    if (line.size() < HEADER_SHAPE.size()) {
        return false;
    }
    for (std::size_t at = 0; at < HEADER_SHAPE.size(); ++at) {
        // The character classification functions are undefined for negative values, which a plain
        // char from a damaged line could give.
        const auto c = static_cast<unsigned char>(line[at]);
        // Only the shape is tested: '0' stands for a digit, 'X' for an upper-case hex digit,
        // anything else for itself. So "00001A2C" fits an id field and "00001a2c" does not.
        const bool fits = HEADER_SHAPE[at] == '0'   ? std::isdigit(c) != 0
                          : HEADER_SHAPE[at] == 'X' ? std::isxdigit(c) != 0 && !std::islower(c)
                                                    : line[at] == HEADER_SHAPE[at];
        if (!fits) {
            return false;
        }
    }
    return true;
}

// Holds references to the shape, the result and the refused flags, so all three must outlive it.
class Reader {
public:
    Reader(const RunShape& shape, LogCheck& check, const std::vector<bool>& refused)
        : shape_(shape), check_(check), refused_(refused), seen_(shape.records(), 0),
          last_(static_cast<std::size_t>(PROCESSES * shape.threads()), -1) {}

    void readFile(const fs::path& path) {
        // Binary mode keeps the '\r' before each line feed on Windows too; line() takes a text
        // without it for a cut line.
        std::ifstream in(path, std::ios::binary);
        const std::string content{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
        std::size_t begin = 0;
        while (begin < content.size()) {
            std::size_t end = content.find('\n', begin);
            // A file that ends without a line feed was cut in its last line, so the rest counts as
            // torn even if it reads like a whole record.
            if (end == std::string::npos) {
                torn(path, std::string_view(content).substr(begin));
                break;
            }
            line(path, std::string_view(content).substr(begin, end - begin));
            begin = end + 1;
        }
    }

    // Puts each expected record into exactly one of found, refused or missing, so the three add up
    // to shape.records(). refusedButWritten counts a part of those found.
    void finish() {
        check_.writerProcesses = static_cast<int>(processOfField_.size());
        for (std::size_t index = 0; index < seen_.size(); ++index) {
            const bool refused = refused_[index];
            if (seen_[index] == 0) {
                ++(refused ? check_.refused : check_.missing);
            } else {
                ++check_.records;
                check_.refusedButWritten += refused ? 1 : 0;
            }
        }
    }

private:
    // One line without its line feed.
    void line(const fs::path& path, std::string_view text) {
        if (text.empty() || text.back() != '\r' || !header_is_well_formed(text)) {
            torn(path, text);
            return;
        }
        // The time stamp and its space fill offsets 0 to 23, so the process id starts at 24.
        const std::string field(text.substr(24, 8));
        // Drops the 42 header characters and the final '\r'. The length cannot go below zero: the
        // header ends in a space, so a text that passed has at least 43 characters.
        const std::string body(
            text.substr(HEADER_SHAPE.size(), text.size() - HEADER_SHAPE.size() - 1));
        if (!(record(field, body) || statistics(field, body))) {
            torn(path, text);
        }
    }

    // The first record of a process number ties it to its process id, for good.
    bool fromItsProcess(int process, const std::string& field) {
        const auto [known, added] = processOfField_.emplace(field, process);
        return known->second == process;
    }

    bool record(const std::string& field, const std::string& body) {
        char ident[32];
        int process = -1;
        int thread = -1;
        int number = -1;
        // The scan only proposes the numbers; rebuilding the whole body and comparing it is the
        // real test. The range checks must come first, as filler() would point outside its text
        // for negative values. fromItsProcess comes last because it stores the process id, which a
        // damaged line must not do.
        if (std::sscanf(body.c_str(), "[%31[^]]] p%d t%d n%d ", ident, &process, &thread,
                        &number) != 4 ||
            process < 0 || process >= PROCESSES || thread < 0 || thread >= shape_.threads() ||
            number < 0 || number >= RECORDS ||
            body != "[" + logger_for(shape_, thread, number) + "] " +
                        message(process, thread, number) ||
            !fromItsProcess(process, field)) {
            return false;
        }
        const auto writerThread =
            static_cast<std::size_t>(process) * static_cast<std::size_t>(shape_.threads()) +
            static_cast<std::size_t>(thread);
        // Same order as the refused flags: with 8 threads, process 1, thread 2, record 3 is at (1
        // * 8 + 2) * RECORDS + 3.
        unsigned char& count = seen_[writerThread * RECORDS + static_cast<std::size_t>(number)];
        if (count != 0) {
            ++check_.duplicates;
        }
        // Stops at 255, since wrapping round to 0 would make finish() take a record found many
        // times for an absent one.
        count = static_cast<unsigned char>(std::min(count + 1, 255));
        // Gaps are fine here, as refused records leave them. A record repeated at once counts as
        // out of order as well as duplicate. Since the last number is stored even when it went
        // back, 5, 3, 4 counts once, for the 3.
        if (number <= last_[writerThread]) {
            ++check_.outOfOrder;
        }
        last_[writerThread] = number;
        return true;
    }

    // A logger's wait statistics, from a process whose records came before.
    bool statistics(const std::string& field, const std::string& body) {
        const auto writer = processOfField_.find(field);
        if (writer == processOfField_.end()) {
            return false;
        }
        char ident[32];
        int waits = 0;
        int longest = 0;
        int average = 0;
        if (std::sscanf(body.c_str(),
                        "[%31[^]]] Number of waits: %d; Maximum timeout: %d; Average timeout: %d",
                        ident, &waits, &longest, &average) != 4) {
            return false;
        }
        char expected[160];
        // Printing the values back and comparing catches what the scan lets through, such as text
        // after the last number or extra spaces.
        std::snprintf(expected, sizeof expected,
                      "[%s] Number of waits: %d; Maximum timeout: %d; Average timeout: %d", ident,
                      waits, longest, average);
        if (body != expected) {
            return false;
        }
        // The process number is part of the key because each process has loggers of the same
        // names: "0/shared0" and "1/shared0" are two loggers.
        if (!statisticsFrom_.insert(std::to_string(writer->second) + "/" + ident).second) {
            ++check_.repeatedStatistics;
        }
        ++check_.statisticsLines;
        check_.waits += waits;
        check_.longestWait = std::max(check_.longestWait, longest);
        return true;
    }

    void torn(const fs::path& path, std::string_view text) {
        // Every torn line is counted, but only the first few are kept, cut to 200 bytes, to keep a
        // failure message readable.
        if (check_.tornExamples.size() < EXAMPLES) {
            check_.tornExamples.push_back(path.filename().string() + ": '" +
                                          std::string(text.substr(0, 200)) + "'");
        }
        ++check_.tornLines;
    }

    const RunShape& shape_;
    LogCheck& check_;
    const std::vector<bool>& refused_;
    std::vector<unsigned char> seen_;
    std::vector<int> last_;
    std::set<std::string> statisticsFrom_;
    std::map<std::string, int> processOfField_; // process id field -> process number
};

// The k of "<base>.<k>" (k from 1, no leading zero), or 0 for any other name.
int backup_number(const std::string& name, const std::string& base) {
    const std::size_t digits = base.size() + 1;
    // At most six digits are accepted, so std::stoi cannot overflow. For base "shared.log",
    // "shared.log.12" gives 12, while "shared.log.012" and "shared.log.1x" give 0.
    if (name.size() <= digits || name.size() > digits + 6 || name.rfind(base + ".", 0) != 0 ||
        name[digits] == '0' || name.find_first_not_of("0123456789", digits) != std::string::npos) {
        return 0;
    }
    return std::stoi(name.substr(digits));
}

} // namespace

LogCheck check_log(const RunShape& shape, const fs::path& live, const std::vector<bool>& refused) {
    LogCheck check;
    const std::string base = live.filename().string();
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(live.parent_path())) {
        names.insert(entry.path().filename().string());
    }
    // Stops at the first gap: with .1, .2 and .4 present, backups is 2 and .4 becomes a stray,
    // which is not read.
    while (names.count(base + "." + std::to_string(check.backups + 1)) != 0) {
        ++check.backups;
    }
    for (const std::string& name : names) {
        const int number = backup_number(name, base);
        if (name != base && (number == 0 || number > check.backups)) {
            check.strays.push_back(name);
        }
    }

    Reader reader(shape, check, refused);
    // Oldest first, so that each thread's records appear in the order it wrote them.
    for (int backup = check.backups; backup >= 1; --backup) {
        const fs::path path = live.parent_path() / (base + "." + std::to_string(backup));
        const auto size = static_cast<std::int64_t>(fs::file_size(path));
        check.largestBackup = std::max(check.largestBackup, size);
        // Writers may already be past the size check when the limit is reached, so one line of
        // LINE_ROOM bytes is allowed for each thread of each process.
        if (size > MAX_FILE_SIZE + shape.inFlightRoom()) {
            check.oversized.push_back(path.filename().string() + " (" + std::to_string(size) +
                                      " bytes)");
        }
        reader.readFile(path);
    }
    if (fs::exists(live)) {
        check.liveSize = static_cast<std::int64_t>(fs::file_size(live));
        reader.readFile(live);
    }
    reader.finish();
    return check;
}

} // namespace vidiv::test
