// Unit tests of the frame's narrow-text slots (src/module/narrow_adapters.cpp) over a frame that
// records what its wide slots receive: the records they build, and where the fixed buffers end
// and the heap begins, seen through the allocation hook.
#include "base/memory.h"
#include "module/module_handle.h"
#include "support/fail_allocations.h"
#include "support/module_reports.h"
#include "support/multibyte_sample.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vidiv {
namespace {

using namespace vidiv::test;

// A frame whose wide slots keep what they were given and answer "value" to a read.
class RecordingFrame : public vqModuleHandle {
public:
    bool getProperty(ValueQuery* query) override {
        name = textOf(query->name);
        bufferGiven = query->buffer != nullptr;
        capacity = query->capacity;
        if (query->buffer != nullptr) {
            std::u16string answer = this->answer.substr(0, query->capacity - 1);
            answer.copy(query->buffer, answer.size());
            query->buffer[answer.size()] = u'\0';
        }
        return result;
    }
    bool setProperty(ValueAssign* assignment) override {
        name = textOf(assignment->name);
        value = textOf(assignment->value);
        return result;
    }
    bool saveSettings(SaveArgs* save) override {
        name = textOf(save->path);
        reserved = save->reserved;
        return result;
    }

    static std::optional<std::u16string> textOf(const char16_t* text) {
        return text != nullptr ? std::optional<std::u16string>(text) : std::nullopt;
    }

    std::u16string answer = u"value";
    bool result = true;
    std::optional<std::u16string> name;
    std::optional<std::u16string> value;
    bool bufferGiven = false;
    int capacity = -1;
    int reserved = -1;
};

class NarrowAdapters : public HostTest {
protected:
    // The allocations that call makes.
    template <typename Call> long allocationsOf(Call call) {
        const test::CountAllocations counted;
        call();
        return counted.count();
    }

    std::unique_ptr<RecordingFrame> frame{new RecordingFrame};
};

TEST_F(NarrowAdapters, RecordsReachTheWideSlotsWidened) {
    char buffer[16] = "keep";
    ValueQueryA query{"ident", buffer, sizeof buffer, 0};
    EXPECT_TRUE(frame->getPropertyA(&query));
    EXPECT_EQ(frame->name, u"ident");
    EXPECT_TRUE(frame->bufferGiven);
    EXPECT_EQ(frame->capacity, 32); // two units a byte, for the characters of two units
    EXPECT_STREQ(buffer, "value");

    ValueAssignA assignment{"file", nullptr};
    EXPECT_TRUE(frame->setPropertyA(&assignment));
    EXPECT_EQ(frame->name, u"file");
    EXPECT_EQ(frame->value, std::nullopt);

    SaveArgsA save{nullptr, 0x1234, 0};
    EXPECT_TRUE(frame->saveSettingsA(&save));
    EXPECT_EQ(frame->name, std::nullopt);
    EXPECT_EQ(frame->reserved, 0x1234);
    EXPECT_EQ(sent_reports(), SentReports{});
}

TEST_F(NarrowAdapters, ReadsWithoutRoomPassNoBuffer) {
    char buffer[8] = "keep";
    for (int capacity : {0, -1}) {
        ValueQueryA query{"ident", buffer, capacity, 0};
        EXPECT_TRUE(frame->getPropertyA(&query));
        EXPECT_FALSE(frame->bufferGiven);
        EXPECT_EQ(frame->capacity, 0);
    }
    ValueQueryA noBuffer{"ident", nullptr, 8, 0};
    EXPECT_TRUE(frame->getPropertyA(&noBuffer));
    EXPECT_FALSE(frame->bufferGiven);
    EXPECT_EQ(frame->capacity, 0);
    EXPECT_STREQ(buffer, "keep");
}

TEST_F(NarrowAdapters, FailedReadLeavesTheHostsBuffer) {
    frame->result = false;
    char buffer[8] = "keep";
    ValueQueryA query{"ident", buffer, sizeof buffer, 0};
    EXPECT_FALSE(frame->getPropertyA(&query));
    EXPECT_STREQ(buffer, "keep");
}

struct AnswerCase {
    const char* locale;
    std::u16string answer;
    std::vector<std::string> characters; // the answer's narrow characters, one a piece
};

// A narrow answer keeps what the locale can convert, has '?' for each character that it cannot
// and is cut to capacity - 1 bytes of whole characters, whatever the capacity.
TEST_F(NarrowAdapters, AnswersAreTheSameWholeCharactersAtEveryCapacity) {
    std::vector<AnswerCase> cases = {
        {"C", u"x\u4E2Dy", {"x", "?", "y"}},
        {"C", u"x\xD800y", {"x", "?", "y"}},
        {"C", u"x\U0001F600y", {"x", "?", "y"}},
        {"C", u"\u00E9\u4E2D\u00FF", {"\xE9", "?", "\xFF"}},
        {MULTIBYTE_SAMPLE.locale,
         std::u16string(u"x") + MULTIBYTE_SAMPLE.wide + u"\xDC00y",
         {"x", MULTIBYTE_SAMPLE.narrow, "?", "y"}},
    };
#ifndef _WIN32
    cases.push_back({"C.UTF-8", u"ab\U0001F600\xD800", {"a", "b", "\xF0\x9F\x98\x80", "?"}});
#endif
    for (const AnswerCase& test : cases) {
        if (std::setlocale(LC_ALL, test.locale) == nullptr) {
            std::printf("skipped without the locale %s\n", test.locale);
            continue;
        }
        frame->answer = test.answer;
        for (int capacity = 1; capacity <= 8; ++capacity) {
            std::string expected;
            for (const std::string& character : test.characters) {
                if (expected.size() + character.size() > static_cast<std::size_t>(capacity) - 1) {
                    break;
                }
                expected += character;
            }
            char buffer[16] = "###############";
            ValueQueryA query{"ident", buffer, capacity, 0};
            EXPECT_TRUE(frame->getPropertyA(&query));
            EXPECT_EQ(std::string(buffer), expected) << test.locale << ", capacity " << capacity;
        }
    }
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(sent_reports(), SentReports{});
}

// Each byte of a name or value that the locale cannot convert reaches the wide slot as U+FFFD.
TEST_F(NarrowAdapters, UnconvertibleBytesArriveAsReplacementCharacters) {
    if (std::setlocale(LC_ALL, MULTIBYTE_SAMPLE.locale) == nullptr) {
        GTEST_SKIP() << "no locale " << MULTIBYTE_SAMPLE.locale;
    }
    const std::string value = std::string("v\xFF") + MULTIBYTE_SAMPLE.narrow + "\xFF\xFFw";
    ValueAssignA assignment{"id\xFF"
                            "ent",
                            value.c_str()};
    EXPECT_TRUE(frame->setPropertyA(&assignment));
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(frame->name, u"id\uFFFDent");
    EXPECT_EQ(frame->value, std::u16string(u"v\uFFFD") + MULTIBYTE_SAMPLE.wide + u"\uFFFD\uFFFDw");
}

struct BoundaryCase {
    std::string what;
    // Makes the call with the host's buffer of 100 bytes.
    std::function<bool(char* buffer)> call;
    long heapCopies;
    std::u16string report; // when the heap fails
};

// Names and paths below 32 bytes, values below 64 bytes and read capacities up to 64 (a wide
// answer of twice as many units) stay in the fixed buffers. Past them, a failed allocation is
// reported with the bytes asked for, the wide slot is not called and the host's buffer is left
// alone. The report comes without its prefix: the allocation of the prefixed text fails too.
TEST_F(NarrowAdapters, FixedBuffersEndAt32And64) {
    RecordingFrame& object = *frame;
    const auto get = [&object](std::string name, int capacity) {
        return [&object, name, capacity](char* buffer) {
            ValueQueryA query{name.c_str(), buffer, capacity, 0};
            return object.getPropertyA(&query);
        };
    };
    const auto set = [&object](std::string name, std::string value) {
        return [&object, name, value](char*) {
            ValueAssignA assignment{name.c_str(), value.c_str()};
            return object.setPropertyA(&assignment);
        };
    };
    const auto save = [&object](std::string path) {
        return [&object, path](char*) {
            SaveArgsA save{path.c_str(), 0, 0};
            return object.saveSettingsA(&save);
        };
    };
    const std::string bytes31(31, 'n'), bytes32(32, 'n'), bytes63(63, 'v'), bytes64(64, 'v');
    const BoundaryCase cases[] = {
        {"name of 31 bytes", get(bytes31, 8), 0, u""},
        {"name of 32 bytes", get(bytes32, 8), 1, u"(66 bytes)"},
        {"capacity 64", get("ident", 64), 0, u""},
        {"capacity 65", get("ident", 65), 1, u"(260 bytes)"},
        {"written name of 31 bytes", set(bytes31, "v"), 0, u""},
        {"written name of 32 bytes", set(bytes32, "v"), 1, u"(66 bytes)"},
        {"value of 63 bytes", set("ident", bytes63), 0, u""},
        {"value of 64 bytes", set("ident", bytes64), 1, u"(130 bytes)"},
        {"root of 31 bytes", save(bytes31), 0, u""},
        {"root of 32 bytes", save(bytes32), 1, u"(66 bytes)"},
    };
    for (const BoundaryCase& test : cases) {
        std::string buffer(100, '#');
        EXPECT_EQ(allocationsOf([&] { EXPECT_TRUE(test.call(buffer.data())); }), test.heapCopies)
            << test.what;

        host_reset();
        object.name.reset();
        buffer.assign(100, '#');
        bool done = false;
        {
            test::FailAllocations fail(0);
            done = test.call(buffer.data());
        }
        if (test.heapCopies == 0) {
            EXPECT_TRUE(done) << test.what;
            EXPECT_EQ(sent_reports(), SentReports{}) << test.what;
            continue;
        }
        EXPECT_FALSE(done) << test.what;
        EXPECT_EQ(object.name, std::nullopt) << test.what << ": the wide slot ran";
        EXPECT_EQ(buffer, std::string(100, '#')) << test.what;
        EXPECT_EQ(sent_reports(), (SentReports{{12, test.report}})) << test.what;
    }
}

} // namespace
} // namespace vidiv
