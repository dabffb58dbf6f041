// Black-box tests of the host helper header (vqlog_host.h): its log macros, from C
// (host_helper_c.c) and from C++, give the module records with the caller's source position, the
// level and the values for the format's conversions, wide and narrow.
#include "blackbox/file_sink_fixture.h"
#include "blackbox/host_helper_c.h"

#include "vqlog/vqlog_host.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace vidiv::test;

// Drives the log macros through a real logger and compares the lines that end up in its file.
// SetUp gives the logger a format that joins level, file, line, function and message with bars, so
// one string comparison covers all five. Each test logs first, then reads the file back with
// lines() and compares it, in logging order, with what line_of builds.
class HostHelper : public LoggerTest {
protected:
    void SetUp() override {
        LoggerTest::SetUp();
        logger = create(u"helper");
        ASSERT_TRUE(set(logger, u"file", dir.join(u"helper.log").c_str()));
        ASSERT_TRUE(set(logger, u"format", u"$L|$F|$I|$P|$M"));
        ASSERT_TRUE(set(logger, u"filter", u"9"));
    }

    // Reads the file afresh on each call; a file that is missing or empty gives an empty vector.
    std::vector<std::string> lines() const {
        std::istringstream text(read_file(dir.join(u"helper.log")));
        std::vector<std::string> result;
        for (std::string line; std::getline(text, line);) {
            result.push_back(line);
        }
        return result;
    }

    TempDir dir;
    ObjectHandle logger = 0;
};

// Must mirror the format set in SetUp: INFO, a.c, 7, f and "no values" give "INFO|a.c|7|f|no
// values".
std::string line_of(const char* level, const std::string& file, int line, const char* function,
                    const char* message) {
    return std::string(level) + "|" + file + "|" + std::to_string(line) + "|" + function + "|" +
           message;
}

TEST_F(HostHelper, CMacrosFillInTheSourcePositionAndPassTheValues) {
    int wide = 0;
    int narrow = 0;
    int formatOnly = 0;
    int wrapped = 0;
    const ModuleInfo* info = &module.info();
    EXPECT_EQ(c_log_wide(info, logger, &wide), 1);
    EXPECT_EQ(c_log_narrow(info, logger, &narrow), 1);
    EXPECT_EQ(c_log_format_only(info, logger, &formatOnly), 1);
    EXPECT_EQ(c_log_through_wrapper(info, logger, &wrapped), 1);

    std::vector<std::string> written = lines();
    // Stops the test here on a wrong count, since written[0] is read next. There, 5 skips "WARN|";
    // for "WARN|host_helper_c.c|" the next bar is at 20, so 15 characters are taken.
    ASSERT_EQ(written.size(), 4u);
    // The file as the C compiler named it, which is how its record gives it too.
    const std::string file = written[0].substr(5, written[0].find('|', 5) - 5);
    EXPECT_TRUE(file.ends_with("host_helper_c.c")) << file;
    EXPECT_EQ(written, (std::vector<std::string>{
                           line_of("WARN", file, wide, "c_log_wide", "queue has 7 items"),
                           line_of("ERRO", file, narrow, "c_log_narrow", "disk /data is 93% full"),
                           line_of("INFO", file, formatOnly, "c_log_format_only", "no values"),
                           line_of("INF2", file, wrapped, "host_retry", "retry 3 of 5 for job"),
                       }));
}

TEST_F(HostHelper, CppMacrosFillInTheSourcePositionAndPassTheValues) {
    const ModuleInfo* info = &module.info();
    // The macro call must stay on the very next line, or the expected number no longer matches.
    const int wide = __LINE__ + 1;
    EXPECT_EQ(VQLOG_LOG(info, logger, VQLOG_LEVEL_DBG1, u"%ls=%d", u"depth", 4), 1);
    const int narrow = __LINE__ + 1;
    EXPECT_EQ(VQLOG_LOG_A(info, logger, VQLOG_LEVEL_EMER, "%hs %ls", "narrow", u"wide"), 1);

    // TestBody is the method GoogleTest generates around a test's body, hence the function name in
    // both records.
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           line_of("DBG1", __FILE__, wide, "TestBody", "depth=4"),
                           line_of("EMER", __FILE__, narrow, "TestBody", "narrow wide"),
                       }));
}

} // namespace
