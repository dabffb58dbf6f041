// Stress test of the file sink: one writer process's part; see writer_process.h.
#include "stress/writer_process.h"

#include "stress/many_writers.h"
#include "support/host_fixture.h"
#include "support/module_loader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <map>
#include <thread>
#include <utility>
#include <vector>

namespace vidiv::test {
namespace {

namespace fs = std::filesystem;

std::u16string widen(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// Filter 6 lets each logger's wait statistics reach the file when it is destroyed.
void configure(LoadedModule& module, ObjectHandle logger, const std::string& name,
               std::int64_t maxFileSize, const std::u16string& file) {
    const std::pair<const char16_t*, std::u16string> settings[] = {
        {u"ident", widen(name)},
        {u"format", LINE_TEMPLATE},
        {u"filter", u"6"},
        {u"maxfilesize", widen(std::to_string(maxFileSize))},
        {u"maxfilenum", widen(std::to_string(MAX_FILE_NUM))},
        {u"file", file},
    };
    for (const auto& [property, value] : settings) {
        ValueAssign assignment{property, value.c_str()};
        EXPECT_EQ(module.call(logger, CALL_OBJ_SET, &assignment), 1) << name << " " << u8(property);
    }
}

// Marks this process ready and waits for the parent's start marker; the limit only turns a lost
// parent into a failure.
bool wait_for_start(const fs::path& directory, int process) {
    std::ofstream(ready_marker(directory, process)) << "ready";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(go_marker(directory))) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

} // namespace

void write_share(int process, const RunShape& shape, const fs::path& directory) {
    ASSERT_TRUE(preload_host());
    host_set_echo(false);
    const int threadCount = shape.threads();
    std::vector<std::string> names;
    if (shape.oneLogger) {
        names.push_back(shared_logger(0));
    } else {
        for (int thread = 0; thread < threadCount; ++thread) {
            names.push_back(own_logger(thread));
        }
        for (int index = 0; index < SHARED_LOGGERS; ++index) {
            names.push_back(shared_logger(index));
        }
    }
    LoadedModule module;
    ASSERT_TRUE(module.loaded());
    std::map<std::string, ObjectHandle> loggers;
    for (const std::string& name : names) {
        const std::u16string wideName = widen(name);
        ObjCreateArgs create{};
        create.name = wideName.c_str();
        ASSERT_EQ(module.call(0, CALL_OBJ_CREATE, &create), 1);
        configure(module, create.handle, name, shape.maxFileSize, log_file(directory).u16string());
        loggers[name] = create.handle;
    }
    ASSERT_FALSE(::testing::Test::HasFailure());
    ASSERT_TRUE(wait_for_start(directory, process)) << "no start";

    const auto start = std::chrono::steady_clock::now();
    std::vector<std::vector<int>> refused(static_cast<std::size_t>(threadCount));
    std::vector<std::thread> threads;
    for (int thread = 0; thread < threadCount; ++thread) {
        const ObjectHandle shared =
            loggers.at(shared_logger(shape.oneLogger ? 0 : thread % SHARED_LOGGERS));
        const ObjectHandle own = shape.oneLogger ? shared : loggers.at(own_logger(thread));
        threads.emplace_back([&module, &refused, process, thread, own, shared] {
            for (int record = 0; record < RECORDS; ++record) {
                if (module.log(record % 2 == 0 ? own : shared, 5, MESSAGE_FORMAT, process, thread,
                               record, filler(process, thread, record)) != 1) {
                    refused[static_cast<std::size_t>(thread)].push_back(record);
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

    std::ofstream list(refused_list(directory, process));
    int failedCalls = 0;
    for (int thread = 0; thread < threadCount; ++thread) {
        for (const int record : refused[static_cast<std::size_t>(thread)]) {
            list << thread << ' ' << record << '\n';
            ++failedCalls;
        }
    }

    // A summary rather than every report: a writer that loses lines may report thousands.
    std::map<std::int32_t, std::pair<int, std::u16string>> reportsByCode;
    for (const HostCall& call : reports()) {
        auto& [count, first] = reportsByCode[call.reportCode];
        if (count++ == 0) {
            first = to_u16(call.text);
        }
    }
    std::printf("writer %d: %d records in %.1f s, %d refused\n", process, threadCount * RECORDS,
                elapsed.count(), failedCalls);
    // A record refused because the file stayed busy past the wait budget (which a machine busy
    // with other work can make it) is reported as such; nothing else may be reported. A wait
    // statistics line refused at a destroy is reported too.
    for (const auto& [code, found] : reportsByCode) {
        if (code != EACCES) {
            ADD_FAILURE() << "writer " << process << ": " << found.first << " reports of code "
                          << code << ", the first '" << u8(found.second) << "'";
        }
    }
    EXPECT_GE(reportsByCode[EACCES].first, failedCalls) << "a refused record was not reported";
}

} // namespace vidiv::test
