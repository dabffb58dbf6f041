// Stress test of the file sink: one writer process. many_writers_test.cpp starts this program
// once per process number with the disabled test below; it loads the module with the reference
// host, creates its loggers and sets their properties for the shared file, says it is ready,
// waits for the start and then logs its share of the records from THREADS threads.
#include "stress/many_writers.h"
#include "support/host_fixture.h"
#include "support/module_loader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace stress;

std::u16string widen(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// Filter 6 lets each logger's wait statistics reach the file when it is destroyed.
void configure(LoadedModule& module, ObjectHandle logger, const std::string& name,
               const std::u16string& file) {
    const std::pair<const char16_t*, std::u16string> settings[] = {
        {u"ident", widen(name)},
        {u"format", LINE_TEMPLATE},
        {u"filter", u"6"},
        {u"maxfilesize", widen(std::to_string(MAX_FILE_SIZE))},
        {u"maxfilenum", widen(std::to_string(MAX_FILE_NUM))},
        {u"file", file},
    };
    for (const auto& [property, value] : settings) {
        ValueAssign assignment{property, value.c_str()};
        EXPECT_EQ(module.call(logger, CALL_OBJ_SET, &assignment), 1) << name << " " << u8(property);
    }
}

std::int32_t log_record(LoadedModule& module, ObjectHandle logger, const char16_t* format, ...) {
    va_list values;
    va_start(values, format);
    LogRecord record{};
    record.level = 5;
    record.format = format;
    record.args = VQ_ARGS_FROM_VA_LIST(values);
    const std::int32_t result = module.call(logger, CALL_LOG, &record);
    va_end(values);
    return result;
}

// Tells the starter that this process is ready, then waits until it closes the start pipe.
void wait_for_start() {
    char ready = 'r';
    EXPECT_EQ(write(READY_DESCRIPTOR, &ready, 1), 1);
    close(READY_DESCRIPTOR);
    char ignored;
    while (read(GO_DESCRIPTOR, &ignored, 1) > 0) {
    }
    close(GO_DESCRIPTOR);
}

class StressWriter : public HostTest {};

TEST_F(StressWriter, DISABLED_WritesItsShareOfTheRecords) {
    const char* processText = std::getenv(PROCESS_VARIABLE);
    const char* fileText = std::getenv(FILE_VARIABLE);
    ASSERT_TRUE(processText != nullptr && fileText != nullptr)
        << "started by ManyWriters only, with " << PROCESS_VARIABLE << " and " << FILE_VARIABLE;
    const int process = std::atoi(processText);
    const std::u16string file = std::filesystem::path(fileText).u16string();

    std::vector<std::string> names;
    for (int thread = 0; thread < THREADS; ++thread) {
        names.push_back(own_logger(thread));
    }
    for (int index = 0; index < SHARED_LOGGERS; ++index) {
        names.push_back(shared_logger(index));
    }
    LoadedModule module;
    ASSERT_TRUE(module.loaded());
    std::map<std::string, ObjectHandle> loggers;
    for (const std::string& name : names) {
        const std::u16string wideName = widen(name);
        ObjCreateArgs create{};
        create.name = wideName.c_str();
        ASSERT_EQ(module.call(0, CALL_OBJ_CREATE, &create), 1);
        configure(module, create.handle, name, file);
        loggers[name] = create.handle;
    }
    ASSERT_FALSE(HasFailure());

    wait_for_start();
    const auto start = std::chrono::steady_clock::now();
    std::atomic<int> failedCalls{0};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < THREADS; ++thread) {
        threads.emplace_back([&, thread] {
            const ObjectHandle own = loggers.at(own_logger(thread));
            const ObjectHandle shared = loggers.at(shared_logger(thread % SHARED_LOGGERS));
            for (int record = 0; record < RECORDS; ++record) {
                if (log_record(module, record % 2 == 0 ? own : shared, MESSAGE_FORMAT, process,
                               thread, record, filler(process, thread, record)) != 1) {
                    failedCalls.fetch_add(1);
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    for (auto& [name, handle] : loggers) {
        EXPECT_EQ(module.call(0, CALL_OBJ_DESTROY, &handle), 1) << name;
    }

    // A summary rather than every report: a writer that loses lines may report thousands.
    std::map<std::int32_t, int> reportCodes;
    std::u16string firstReport;
    for (const HostCall& call : reports()) {
        if (reportCodes.empty()) {
            firstReport = to_u16(call.text);
        }
        ++reportCodes[call.reportCode];
    }
    std::printf("writer %d: %d records in %.1f s, %d calls failed, %zu kinds of report\n", process,
                THREADS * RECORDS, elapsed.count(), failedCalls.load(), reportCodes.size());
    EXPECT_EQ(failedCalls.load(), 0);
    for (const auto& [code, count] : reportCodes) {
        ADD_FAILURE() << count << " reports of code " << code;
    }
    EXPECT_TRUE(reportCodes.empty()) << "first report: " << u8(firstReport);
}

} // namespace
