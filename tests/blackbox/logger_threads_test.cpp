// Black-box test of one logger shared by many threads: property reads racing property writes,
// saves and log calls through the loaded module. Under the tsan preset it shows that the locks
// cover everything the settings touch; everywhere it shows that no read sees half a write.
#include "blackbox/logger_fixture.h"
#include "support/temp_dir.h"

#include <atomic>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vidiv::test;

using LoggerThreads = LoggerTest;

// The values a writer stores; a reader must see one of them whole.
const std::u16string IDENTS[] = {std::u16string(40, u'a'), std::u16string(300, u'b')};
const std::u16string FORMATS[] = {u"$i $M\n", u"[$L] $i: $M\n"};

bool is_one_of(const std::u16string& value, const std::u16string (&choices)[2]) {
    return value == choices[0] || value == choices[1];
}

TEST_F(LoggerThreads, ReadsRaceWritesSavesAndLogCallsOnOneLogger) {
    vidiv::test::TempDir directory;
    const std::u16string file = directory.join(u"threads.log");
    const ObjectHandle logger = create(u"threads");
    ASSERT_TRUE(set(logger, u"file", file.c_str()));
    ASSERT_TRUE(set(logger, u"ident", IDENTS[0].c_str()));
    ASSERT_TRUE(set(logger, u"format", FORMATS[0].c_str()));

    constexpr int THREADS = 16;
    constexpr int ROUNDS = 200;
    std::atomic<int> torn{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int index = 0; index < THREADS; ++index) {
        threads.emplace_back([&, index] {
            for (int round = 0; round < ROUNDS; ++round) {
                const int pick = (index + round) % 2;
                switch (index % 4) {
                case 0: // writes
                    failed += !set(logger, u"ident", IDENTS[pick].c_str());
                    failed += !set(logger, u"format", FORMATS[pick].c_str());
                    failed += !set(logger, u"levels/L5", pick ? u"info" : u"INFORMATION");
                    break;
                case 1: { // log calls
                    LogRecord record{};
                    record.level = 5;
                    record.format = u"record";
                    failed += module.call(logger, CALL_LOG, &record) != 1;
                    break;
                }
                case 2: // saves
                    failed += !save(logger, u"saved");
                    break;
                default: { // reads
                    const auto ident = get(logger, u"ident", 400);
                    const auto format = get(logger, u"format");
                    torn += !ident || !is_one_of(*ident, IDENTS);
                    torn += !format || !is_one_of(*format, FORMATS);
                    break;
                }
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(failed.load(), 0);

    // Every record is one whole line of one template, identity and level name.
    std::set<std::string> whole;
    for (const std::u16string& ident : IDENTS) {
        whole.insert(u8(ident) + " record");
        for (const char* name : {"INFO", "info", "INFORMATION"}) {
            whole.insert(std::string("[") + name + "] " + u8(ident) + ": record");
        }
    }
    std::istringstream lines(directory.files().at("threads.log"));
    int records = 0;
    for (std::string line; std::getline(lines, line); ++records) {
        EXPECT_EQ(whole.count(line), 1u) << line;
    }
    EXPECT_EQ(records, THREADS / 4 * ROUNDS);
}

} // namespace
