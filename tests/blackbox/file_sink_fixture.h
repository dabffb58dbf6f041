// Black-box test support for the file sink's suites: a logger that writes the bare message to
// the file it is given, the file sink's reports, and the check that a logger writes on into a
// good file after a fault.
#pragma once

#include "blackbox/logger_fixture.h"
#include "support/module_reports.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vidiv::test {

inline std::string read_file(const std::u16string& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file sink's report of a file that cannot be opened or written.
inline SentReport named(int code, const std::u16string& name) {
    return {code, u"[vqlog] ('" + name + u"')"};
}

class FileSinkTest : public LoggerTest {
protected:
    void SetUp() override {
        LoggerTest::SetUp();
        logger = create(u"faults");
        ASSERT_TRUE(set(logger, u"format", u"$M"));
        host_reset();
    }

    std::int32_t log(const char16_t* text) {
        LogRecord record{};
        record.level = 5;
        record.format = text;
        return module.call(logger, CALL_LOG, &record);
    }
    bool useFile(const std::u16string& file) { return set(logger, u"file", file.c_str()); }

    // Nothing else is broken: the logger writes its next record into a file that can be written.
    void expectWritesOn() {
        const std::u16string good = dir.join(u"good.log");
        std::filesystem::remove(std::filesystem::path(good));
        host_reset();
        ASSERT_TRUE(useFile(good));
        EXPECT_EQ(log(u"still writing"), 1);
        EXPECT_EQ(read_file(good), "still writing\n");
        EXPECT_EQ(sent_reports(), SentReports{});
    }

    TempDir dir;
    ObjectHandle logger = 0;
};

} // namespace vidiv::test
