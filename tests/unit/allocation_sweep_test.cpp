// Unit tests: the allocation-failure sweep over the whole module. Each scenario drives the call
// entry (src/module/entry.cpp) as a host does, with the reference host answering, while the
// module's allocation hook fails allocation N, for N = 0, 1, ... until a run ends without asking
// for it: once failing that allocation alone, once failing it and every one after it. Each run is
// held against the run without failures: every call answers as that one did or fails as the module
// documents a missing allocation (code 12; 0x1000 for a record to an event log whose source could
// not be registered; nothing where the module reports nothing), and every logger left afterwards,
// or a new one, writes its next record. Leaks are LeakSanitizer's to find (the asan suite).
#include "entry/entry.h"
#include "logger/logger.h"
#include "platform/platform.h"
#include "support/fail_allocations.h"
#include "support/held_file_waits.h"
#include "support/module_reports.h"
#include "support/system_log_path.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vidiv {
namespace {

using namespace vidiv::test;

// The allocations that a run refuses: from `first` on, `repeat` of them (all when negative).
struct Refusal {
    long first;
    long repeat;

    // Whether one of the allocations from `before` up to `after` was refused.
    bool within(long before, long after) const {
        const long end = repeat < 0 ? LONG_MAX : first + repeat;
        return std::max(before, first) < std::min(after, end);
    }
};

// One call of a scenario as the host saw it.
struct Outcome {
    std::int32_t result = 0;
    SentReports reports;
    // The module documents that this call may absorb a missing allocation and succeed without a
    // report: a copy of a text that is then left absent (loaded settings, property writes), the
    // wide form of a narrow record's format, the copy of the file name that the file sink keeps
    // with its normal form (made again with the next record), the event-log source of a sink
    // reset. That such a record is still written, the file scenario counts.
    bool absorbs = false;
    // It may fail without a report (the narrow create whose wide name cannot be had).
    bool failsQuietly = false;
    // A log record: its event log may have no source (its registration found no memory).
    bool record = false;
    // An allocation of this call was refused.
    bool refused = false;
    // An earlier call absorbed a refused allocation, so the object may not be as in the run
    // without failures (a file left absent writes to the event log instead).
    bool afterAbsorbed = false;
};

class SweepRun;

// A property whose write keeps a copy of its value (left absent when the copy cannot be had).
bool keeps_a_copy(std::u16string_view name) {
    return name == u"ident" || name == u"file" || name == u"format" || name.starts_with(u"levels/");
}

struct Scenario {
    const char* name;
    void (*play)(SweepRun&);
};

void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

// The calls of one run by name; every call of a scenario has its own.
using Trace = std::map<std::string, Outcome>;

// One run of a scenario: its calls through the entry, traced, and its own directory below the
// sweep's, which no run before it has made.
class SweepRun {
public:
    SweepRun(const TempDir& sweep, int index, Refusal refusal = {0, 0})
        : sweep_(sweep), refusal_(refusal) {
        const std::string digits = std::to_string(10000 + index).substr(1);
        name_ = u"run-" + std::u16string(digits.begin(), digits.end());
        host_reset();
    }

    // The scenario plays while `guard` lives, which counts its allocations.
    void play(const Scenario& scenario, const FailAllocations& guard);

    std::u16string path(std::u16string_view relative) const {
        return sweep_.join(name_ + u"/" + std::u16string(relative));
    }

    // Runs `call` as the step `what` and keeps its result and the reports it caused.
    std::int32_t step(const std::string& what, const std::function<std::int32_t()>& call,
                      Outcome shape = {}) {
        const std::size_t before = reports().size();
        const long allocationsBefore = guard_ != nullptr ? guard_->count() : 0;
        shape.result = call();
        shape.refused = guard_ != nullptr && refusal_.within(allocationsBefore, guard_->count());
        shape.afterAbsorbed = absorbed_;
        absorbed_ = absorbed_ || (shape.refused && shape.absorbs);
        const SentReports sent = sent_reports();
        shape.reports.assign(sent.begin() + static_cast<std::ptrdiff_t>(before), sent.end());
        if (!trace.emplace(what, shape).second) {
            ADD_FAILURE() << "two steps are called " << what;
        }
        return shape.result;
    }

    std::int32_t call(const std::string& what, ObjectHandle target, std::uint32_t code, void* args,
                      Outcome shape = {}) {
        return step(
            what, [&] { return ModuleEntry(target, code, args, 0); }, shape);
    }

    ObjectHandle create(const std::string& what, const char16_t* name) {
        ObjCreateArgs record{};
        record.name = name;
        call(what, 0, CALL_OBJ_CREATE, &record, ABSORBS);
        return record.handle;
    }
    ObjectHandle createA(const std::string& what, const char* name) {
        ObjCreateArgs record{};
        record.nameA = name;
        Outcome shape = ABSORBS;
        shape.failsQuietly = true;
        call(what, 0, CALL_OBJ_CREATE_A, &record, shape);
        return record.handle;
    }
    void destroy(const std::string& what, ObjectHandle logger) {
        call(what, 0, CALL_OBJ_DESTROY, &logger);
    }
    void set(ObjectHandle logger, const char16_t* name, const std::u16string& value) {
        ValueAssign assignment{name, value.c_str()};
        call("set " + u8(name) + "=" + u8(value).substr(0, 40), logger, CALL_OBJ_SET, &assignment,
             keeps_a_copy(name) ? ABSORBS : Outcome{});
    }
    // The file named by its path below the run's directory, which the step's name shows.
    void setFile(ObjectHandle logger, std::u16string_view relative) {
        const std::u16string file = path(relative);
        ValueAssign assignment{u"file", file.c_str()};
        call("set file=" + u8(std::u16string(relative)), logger, CALL_OBJ_SET, &assignment,
             ABSORBS);
    }
    void setA(ObjectHandle logger, const std::string& name, const std::string& value) {
        ValueAssignA assignment{name.c_str(), value.c_str()};
        call("setA " + name + "=" + value.substr(0, 40), logger, CALL_OBJ_SET_A, &assignment,
             keeps_a_copy(std::u16string(name.begin(), name.end())) ? ABSORBS : Outcome{});
    }
    void get(ObjectHandle logger, const char16_t* name, int capacity) {
        std::vector<char16_t> buffer(static_cast<std::size_t>(capacity));
        ValueQuery query{name, buffer.data(), capacity, 0};
        call("get " + u8(name) + "/" + std::to_string(capacity), logger, CALL_OBJ_GET, &query);
    }
    void getA(ObjectHandle logger, const std::string& name, int capacity) {
        std::vector<char> buffer(static_cast<std::size_t>(capacity));
        ValueQueryA query{name.c_str(), buffer.data(), capacity, 0};
        call("getA " + name + "/" + std::to_string(capacity), logger, CALL_OBJ_GET_A, &query);
    }
    void log(const std::string& what, ObjectHandle logger, const char16_t* format, ...) {
        va_list values;
        va_start(values, format);
        LogRecord record{};
        record.level = 5;
        record.format = format;
        record.args = VQ_ARGS_FROM_VA_LIST(values);
        call(what, logger, CALL_LOG, &record, RECORD);
        va_end(values);
    }
    void logA(const std::string& what, ObjectHandle logger, const char* format, ...) {
        va_list values;
        va_start(values, format);
        LogRecord record{};
        record.level = 5;
        record.formatA = format;
        record.args = VQ_ARGS_FROM_VA_LIST(values);
        call(what, logger, CALL_LOG_A, &record, RECORD);
        va_end(values);
    }

    // Every record of `steps` that answered 1 is one line of the file at `relative` or of its
    // backups, unless a step before them absorbed a failure (the logger may then write elsewhere).
    void expectRecordsIn(std::u16string_view relative, const std::vector<std::string>& steps) {
        if (trace.at(steps.front()).afterAbsorbed) {
            return;
        }
        long answered = 0;
        for (const std::string& step : steps) {
            answered += trace.at(step).result == 1 ? 1 : 0;
        }
        const std::u16string live = path(relative);
        long lines = 0;
        for (int backup = 0; backup <= 9; ++backup) {
            const std::u16string name =
                backup == 0 ? live : live + u"." + static_cast<char16_t>(u'0' + backup);
            std::ifstream in(std::filesystem::path(name), std::ios::binary);
            lines += std::count(std::istreambuf_iterator<char>(in), {}, '\n');
        }
        EXPECT_EQ(lines, answered) << "records answered 1 and not written";
    }

    // A logger that the scenario leaves for the check after the run.
    void keep(ObjectHandle logger) {
        if (logger != 0) {
            left.push_back(logger);
        }
    }

    Trace trace;
    std::vector<ObjectHandle> left;

private:
    static inline const Outcome ABSORBS{0, {}, true, false, false, false, false};
    static inline const Outcome RECORD{0, {}, true, false, true, false, false};

    const TempDir& sweep_;
    Refusal refusal_;
    const FailAllocations* guard_ = nullptr;
    bool absorbed_ = false;
    std::u16string name_;
};

void SweepRun::play(const Scenario& scenario, const FailAllocations& guard) {
    guard_ = &guard;
    scenario.play(*this);
    guard_ = nullptr;
}

libvqLog& object(ObjectHandle logger) {
    return *reinterpret_cast<libvqLog*>(logger);
}

// Waits of 10 and 12 ms of two records lost to the logger's file at `relative`, held meanwhile.
// They stand in for waits that happened before: they are no steps of the run, whose reports
// would name the run's own directory. A directory that the hold needed goes with it, so that
// the statistics line makes it again.
void record_waits(SweepRun& run, ObjectHandle logger, std::u16string_view relative) {
    const std::filesystem::path file(run.path(relative));
    const std::filesystem::path directory = file.parent_path();
    const bool made = std::filesystem::create_directories(directory);
    {
        const HeldFileWaits held(file.u16string());
        EXPECT_TRUE(held.held());
        LogRecord record{};
        record.level = 5;
        record.format = u"lost";
        for (const std::int64_t milliseconds : {10, 12}) {
            held.arm(milliseconds);
            ModuleEntry(logger, CALL_LOG, &record, 0);
        }
    }
    std::error_code ignored;
    if (made) {
        std::filesystem::remove(directory, ignored);
    }
}

// ---- Scenarios --------------------------------------------------------------------------------

// Creation with every setting configured, under a name so long that every key path of the load
// is taken from the heap, in both forms; the narrow one without a file, so that it registers its
// event source, and destroyed again.
void create_from_a_full_tree(SweepRun& run) {
    const std::u16string wideName(150, u'w');
    const std::u16string base = wideName + u"/log/";
    host_config_put(base + u"ident", u"swept");
    host_config_put(base + u"file", run.path(u"logs/created.log"));
    host_config_put(base + u"format", u"$i\\t$L $M");
    host_config_put(base + u"filter", u"0x7");
    for (int level = 0; level < 10; ++level) {
        const std::u16string digit(1, static_cast<char16_t>(u'0' + level));
        host_config_put(base + (level % 2 == 0 ? u"levels/L" : u"levels/") + digit,
                        u"LEVEL" + digit);
    }
    host_config_put(base + u"maxfilesize", u"4096");
    host_config_put(base + u"maxfilenum", u"3");
    host_config_put(base + u"coloring", u"1");
    const std::string narrowName(150, 'n');
    host_config_put(std::u16string(150, u'n') + u"/log/ident", u"narrow");

    const ObjectHandle wide = run.create("create", wideName.c_str());
    const ObjectHandle narrow = run.createA("create narrow", narrowName.c_str());
    if (narrow != 0) {
        run.destroy("destroy narrow", narrow);
    }
    run.keep(wide);
}

// Every property written and read, wide and narrow: names of 32 bytes and more, values of 64
// bytes and more and read capacities of 64 and more take their wide forms from the heap; an
// unknown name is reported with its text; the frame's sub-path grows the path in place.
void properties(SweepRun& run) {
    const ObjectHandle logger = run.create("create", u"properties");
    if (logger == 0) {
        return;
    }
    run.set(logger, u"ident", u"app");
    run.setFile(logger, u"properties.log");
    run.set(logger, u"format", u"[$i] $L $M");
    run.set(logger, u"filter", u"7");
    run.set(logger, u"levels/3", u"ERR3");
    run.set(logger, u"levels/L4", u"");
    run.set(logger, u"maxfilesize", u"100000");
    run.set(logger, u"maxfilenum", u"2");
    run.set(logger, u"coloring", u"1");
    run.set(logger, u"nosuchproperty", u"1");
    for (const char16_t* name : {u"ident", u"file", u"format", u"filter", u"levels/3", u"levels/L4",
                                 u"maxfilesize", u"maxfilenum", u"coloring", u"nosuchproperty"}) {
        run.get(logger, name, 300);
    }
    const std::string longLevel = "levels/" + std::string(30, ' ') + "5";
    const std::string longUnknown(40, 'u');
    run.setA(logger, "ident", std::string(100, 'i'));
    run.setA(logger, "format", "$M");
    run.setA(logger, longLevel, "INFO5");
    run.setA(logger, longUnknown, "1");
    run.getA(logger, "ident", 200);
    run.getA(logger, "filter", 16);
    run.getA(logger, longLevel, 16);
    run.getA(logger, longUnknown, 16);
    run.step("append sub-path", [&] { return object(logger).appendSubPath(u"sub") ? 1 : 0; });
    run.keep(logger);
}

// Saves in every form: a template whose saved form does not fit the save's own buffer, a narrow
// root of 32 bytes and more.
void saves(SweepRun& run) {
    const ObjectHandle logger = run.create("create", u"saves");
    if (logger == 0) {
        return;
    }
    run.set(logger, u"format", std::u16string(600, u'\\') + u"$M");
    SaveArgs save{u"root", 0, 0};
    run.call("save", logger, CALL_OBJ_SAVE, &save);
    const std::string longRoot(40, 'r');
    SaveArgsA saveA{longRoot.c_str(), 0, 0};
    run.call("save narrow", logger, CALL_OBJ_SAVE_A, &saveA);
    const vq_wchar* root = u"by/path";
    run.call("save path", logger, CALL_OBJ_SAVE_PATH, &root);
    const char* rootA = "by/narrow/path";
    run.call("save path narrow", logger, CALL_OBJ_SAVE_PATH_A, &rootA);
    run.keep(logger);
}

// A record for the name "." (the current directory, which no file can be opened as: its parent
// is the current directory again, copied), then records into a file in directories that do not
// exist yet, rotated at every record, wide and narrow; every record that answered 1 is in the
// file or its backups.
void file_records(SweepRun& run) {
    const ObjectHandle logger = run.create("create", u"files");
    if (logger == 0) {
        return;
    }
    run.set(logger, u"file", u".");
    run.log("record into a directory", logger, u"nowhere");
    run.setFile(logger, u"logs/deep/app.log");
    run.set(logger, u"format", u"$M");
    run.set(logger, u"maxfilesize", u"1");
    run.set(logger, u"maxfilenum", u"10");
    std::vector<std::string> records;
    for (int record = 1; record <= 4; ++record) {
        records.push_back("record " + std::to_string(record));
        run.log(records.back(), logger, u"wide %i", record);
    }
    records.push_back("narrow record 1");
    run.logA(records.back(), logger, "narrow %i", 1);
    records.push_back("narrow record 2");
    run.logA(records.back(), logger, "narrow %hs", "two");
    run.expectRecordsIn(u"logs/deep/app.log", records);
    run.keep(logger);
}

// Identity and file changes with waits recorded (their statistics lines go into the old and the
// new file, the new one in a missing directory), then the console and the event log.
void sink_changes(SweepRun& run) {
    const ObjectHandle logger = run.create("create", u"changes");
    if (logger == 0) {
        return;
    }
    run.set(logger, u"format", u"$M");
    run.set(logger, u"filter", u"6");
    run.setFile(logger, u"first.log");
    run.log("first", logger, u"first");
    record_waits(run, logger, u"first.log");
    run.set(logger, u"ident", u"changed");
    record_waits(run, logger, u"first.log");
    run.setFile(logger, u"second/second.log");
    run.log("second", logger, u"second");
    run.set(logger, u"file", u"con");
    run.log("console", logger, u"");
    run.set(logger, u"file", u"");
    run.log("event log", logger, u"event");
    run.keep(logger);
}

// A logger destroyed with waits recorded: its statistics line is its last record.
void destruction(SweepRun& run) {
    const ObjectHandle logger = run.create("create", u"destroyed");
    if (logger == 0) {
        return;
    }
    run.setFile(logger, u"destroyed/last.log");
    record_waits(run, logger, u"destroyed/last.log");
    run.destroy("destroy", logger);
}

// ---- Judging a run ----------------------------------------------------------------------------

// What the module reports for memory it could not have: the entry's "[vqmodule]", the bare
// prefix, or a text in parentheses (the size asked for, the file name), with or without the
// prefix, whose own copy may have failed as well.
bool reports_missing_memory(const SentReport& report) {
    if (report.code != ENOMEM) {
        return false;
    }
    if (report.text == u"[vqmodule]" || report.text == u"[vqlog]") {
        return true;
    }
    std::u16string_view text = report.text;
    if (text.starts_with(u"[vqlog] ")) {
        text.remove_prefix(8);
    }
    return text.size() >= 2 && text.front() == u'(' && text.back() == u')';
}

// The report of the run without failures, or the same without its prefix.
bool same_report(const SentReport& got, const SentReport& clean) {
    constexpr std::u16string_view PREFIX = u"[vqlog] ";
    return got == clean || (got.code == clean.code && clean.text.starts_with(PREFIX) &&
                            got.text == clean.text.substr(PREFIX.size()));
}

const SentReport NO_EVENT_SOURCE{VQ_ERROR_NO_EVENT_SOURCE, u"[vqlog]"};

// The reports of the run without failures come in their order, each perhaps left out (an
// earlier failure ended the call) or without its prefix; reports of missing memory (and, for a
// record, of an event log without a source) may come between them.
void expect_reports_as_documented(const std::string& what, const Outcome& got,
                                  const Outcome& clean) {
    std::size_t next = 0;
    for (const SentReport& report : got.reports) {
        std::size_t match = next;
        while (match < clean.reports.size() && !same_report(report, clean.reports[match])) {
            ++match;
        }
        if (match < clean.reports.size()) {
            next = match + 1;
        } else if (!reports_missing_memory(report) && !(got.record && report == NO_EVENT_SOURCE)) {
            ADD_FAILURE() << what << ": report " << report.code << " '" << u8(report.text)
                          << "' is not documented for a missing allocation";
        }
    }
}

// A report that the run without failures did not send as it is: missing memory, a text whose
// prefix could not be had, a record for an event log without a source.
bool shows_a_failure(const Outcome& got, const Outcome& clean) {
    for (const SentReport& report : got.reports) {
        if (std::find(clean.reports.begin(), clean.reports.end(), report) == clean.reports.end()) {
            return true;
        }
    }
    return false;
}

void expect_answered_as_documented(const Trace& got, const Trace& clean, bool fired) {
    for (const auto& [what, outcome] : got) {
        const auto found = clean.find(what);
        if (found == clean.end()) {
            ADD_FAILURE() << what << ": a step that the run without failures did not take";
            continue;
        }
        const Outcome& expected = found->second;
        if (!fired) {
            EXPECT_EQ(outcome.result, expected.result) << what;
            EXPECT_EQ(outcome.reports, expected.reports) << what;
            continue;
        }
        expect_reports_as_documented(what, outcome, expected);
        const bool shown = shows_a_failure(outcome, expected);
        if (outcome.result != expected.result) {
            EXPECT_TRUE(outcome.afterAbsorbed || (outcome.result == 0 && expected.result == 1 &&
                                                  (outcome.failsQuietly || shown)))
                << what << ": answered " << outcome.result << " instead of " << expected.result
                << " without a documented report";
        } else if (outcome.refused && !outcome.absorbs) {
            EXPECT_TRUE(shown) << what << ": an allocation was refused and nothing tells";
        }
    }
    if (!fired) {
        EXPECT_EQ(got.size(), clean.size()) << "the run without failures left out steps";
    }
}

std::string read_file(const std::u16string& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    if (!in) {
        return "<no file>";
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A logger after the run takes its next record as it is (a record for an event log whose source
// could not be registered is refused with 0x1000 until an identity or file change registers it
// again), then one into a new file, and goes.
void expect_writes_on(SweepRun& run, ObjectHandle logger) {
    host_reset();
    LogRecord record{};
    record.level = 0;
    record.format = u"as it is";
    const std::int32_t asItIs = ModuleEntry(logger, CALL_LOG, &record, 0);
    if (asItIs != 1) {
        EXPECT_EQ(sent_reports(), SentReports{NO_EVENT_SOURCE});
    }
    const std::u16string usable = run.path(u"usable.log");
    ValueAssign file{u"file", usable.c_str()};
    ValueAssign format{u"format", u"$M"};
    ValueAssign filter{u"filter", u"5"};
    ValueAssign noRotation{u"maxfilesize", u"0"};
    for (ValueAssign* assignment : {&file, &format, &filter, &noRotation}) {
        EXPECT_EQ(ModuleEntry(logger, CALL_OBJ_SET, assignment, 0), 1) << u8(assignment->name);
    }
    record.format = u"usable";
    EXPECT_EQ(ModuleEntry(logger, CALL_LOG, &record, 0), 1);
    EXPECT_EQ(read_file(usable), "usable\n");
    EXPECT_EQ(ModuleEntry(0, CALL_OBJ_DESTROY, &logger, 0), 1);
    if (asItIs != 1) {
        host_reset();
    }
    EXPECT_EQ(sent_reports(), SentReports{});
}

// The loggers that the run left write on; with none left, a new one does.
void expect_module_writes_on(SweepRun& run) {
    std::vector<ObjectHandle> loggers = run.left;
    if (loggers.empty()) {
        ObjCreateArgs record{};
        record.name = u"afterwards";
        EXPECT_EQ(ModuleEntry(0, CALL_OBJ_CREATE, &record, 0), 1);
        loggers.push_back(record.handle);
    }
    for (ObjectHandle logger : loggers) {
        if (logger != 0) {
            expect_writes_on(run, logger);
        }
    }
}

class AllocationSweep : public HostTest, public ::testing::WithParamInterface<Scenario> {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // A system log that nobody reads: the event-log records go nowhere.
        set_system_log_path(nobodyListens.c_str());
    }
    void TearDown() override {
        set_system_log_path(nullptr);
        HostTest::TearDown();
    }

    TempDir sweep;
    std::string nobodyListens = u8(sweep.join(u"no-system-log"));
};

TEST_P(AllocationSweep, EveryFailedAllocationIsAnsweredAndTheLoggersWriteOn) {
    const Scenario& scenario = GetParam();
    int runs = 0;
    Trace clean;
    long allocations = 0;
    {
        SweepRun run(sweep, runs++);
        {
            CountAllocations counting;
            run.play(scenario, counting);
            allocations = counting.count();
        }
        clean = run.trace;
        expect_module_writes_on(run);
    }
    ASSERT_GT(allocations, 0);
    ASSERT_FALSE(HasFailure()) << "the run without failures";

    struct Mode {
        const char* name;
        long repeat;
    };
    for (const Mode mode : {Mode{"alone", 1}, Mode{"and every one after it", -1}}) {
        for (long failing = 0;; ++failing) {
            SCOPED_TRACE(::testing::Message()
                         << "allocation " << failing << " failing, " << mode.name);
            SweepRun run(sweep, runs++, {failing, mode.repeat});
            bool fired = false;
            {
                FailAllocations fail(failing, mode.repeat);
                run.play(scenario, fail);
                fired = fail.count() > failing;
            }
            expect_answered_as_documented(run.trace, clean, fired);
            expect_module_writes_on(run);
            if (HasFailure()) {
                return;
            }
            if (!fired) {
                EXPECT_EQ(failing, allocations)
                    << "the scenario's allocations vary from run to run";
                break;
            }
        }
    }
    std::printf("%s: %ld allocations, %d runs\n", scenario.name, allocations, runs);
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, AllocationSweep,
    ::testing::Values(Scenario{"CreateFromAFullTree", create_from_a_full_tree},
                      Scenario{"Properties", properties}, Scenario{"Saves", saves},
                      Scenario{"FileRecords", file_records}, Scenario{"SinkChanges", sink_changes},
                      Scenario{"Destruction", destruction}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vidiv
