// The event log of the platform layer (src/platform/*/event_log.cpp). POSIX: the datagrams that
// reach a socket of the test, bound in a temporary directory and set as the system log's path,
// byte for byte. Windows: the entries that Wine's trace shows (event_log_trace.cmake).
#include "platform/platform.h"

#include "support/fail_allocations.h"
#include "support/system_log_path.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#ifndef _WIN32
#include "support/system_log_socket.h"

#include <unistd.h>
#endif

namespace vidiv {
namespace {

using platform::EventType;

// Severity is finer than type: severities 1 to 3 all come as EVENT_ERROR. The event id is separate
// from both, and tells apart two entries of severity 7.
struct Entry {
    EventType type;
    int severity;
    std::uint32_t eventId;
    std::u16string text;
};

// Names no identity of its own, so the tag is made from the source name, its space turned into an
// underscore: "VQ_log".
const platform::EventSourceIdentity MODULE_SOURCE{.sourceName = u"VQ log"};
// The longest an entry waits for room in the system log's queue.
constexpr std::int64_t WAIT = 10000;

// The user facility is 1, so the priority in the datagram is 1 * 8 + severity, as 11 for severity
// 3.
platform::SyslogPriority user(int severity) {
    return {.facility = platform::SYSLOG_FACILITY_USER, .severity = severity};
}

#ifndef _WIN32
struct DatagramCase {
    Entry entry;
    std::string message; // after "<PRI>VQ_log[PID]: "
    int priority;
};

// The label before the text follows severity and event id: severity 7 gives "Debug" with id 6 and
// "Low-level debug" with id 7. A line break at the end is dropped, and a text of nothing else
// leaves the label and its space. The text is sent as UTF-8, where the lone surrogate 0xD800
// becomes U+FFFD, the bytes EF BF BD.
const DatagramCase DATAGRAM_CASES[] = {
    {{platform::EVENT_ERROR, 1, 1, u"ALRT one\r\n"}, "Emergency: ALRT one", 9},
    {{platform::EVENT_ERROR, 2, 2, u"CRIT two\r\n"}, "Fatal error: CRIT two", 10},
    {{platform::EVENT_ERROR, 3, 3, u"ERRO three\r\n"}, "Error: ERRO three", 11},
    {{platform::EVENT_WARNING, 4, 4, u"WARN four\n"}, "Warning: WARN four", 12},
    {{platform::EVENT_INFORMATION, 5, 5, u"INFO caf\u00E9"}, "Information: INFO caf\xC3\xA9", 13},
    {{platform::EVENT_INFORMATION, 6, 5, u"INF2 six"}, "Information: INF2 six", 14},
    {{platform::EVENT_INFORMATION, 7, 6, u"DEBG six\r\n"}, "Debug: DEBG six", 15},
    {{platform::EVENT_INFORMATION, 7, 7, {u'T', 0xD800, u'\r', u'\n'}},
     "Low-level debug: T\xEF\xBF\xBD",
     15},
    {{platform::EVENT_INFORMATION, 6, 5, u"\r\n"}, "Information: ", 14},
};

using test::SystemLogSocket;

std::string socket_path(const test::TempDir& dir) {
    return std::filesystem::path(dir.join(u"log.sock")).string();
}

TEST(SystemLog, EachEntryIsOneDatagramWithPriorityTagAndMessageText) {
    test::TempDir dir;
    SystemLogSocket log(socket_path(dir));
    ASSERT_TRUE(log.bound());
    platform::EventSource source = platform::event_source_open(MODULE_SOURCE);
    ASSERT_NE(source, platform::NO_EVENT_SOURCE);
    const std::string pid = std::to_string(getpid());
    for (const DatagramCase& c : DATAGRAM_CASES) {
        EXPECT_TRUE(platform::event_source_report(source, c.entry.type, user(c.entry.severity),
                                                  c.entry.eventId, c.entry.text.c_str(), WAIT));
        // Received before the next entry is sent, so an entry split into two datagrams would put
        // the following comparison out of step.
        EXPECT_EQ(log.receive(),
                  "<" + std::to_string(c.priority) + ">VQ_log[" + pid + "]: " + c.message);
    }
    platform::event_source_close(source);
}

// The tag is the identity made RFC 3164-safe; the facility is the priority's high bits.
TEST(SystemLog, TheTagIsTheIdentityMadeSafeAndThePriorityHoldsTheFacility) {
    struct TagCase {
        const char16_t* ident;
        int facility;
        std::string header; // up to "[PID]"
    };
    // A null or empty identity falls back to the source name. Letters, digits, '.', '-' and '_'
    // stay, and each other character becomes one '_': the emoji is two UTF-16 units but gives a
    // single one, hence "caf__z". The last identity has 36 characters and is cut to 32. With
    // severity 3, facility 23 gives 23 * 8 + 3 = 187.
    const TagCase cases[] = {
        {nullptr, 1, "<11>VQ_log"},
        {u"", 1, "<11>VQ_log"},
        {u"billing", 3, "<27>billing"},
        {u"Svc-2.main_x", 16, "<131>Svc-2.main_x"},
        {u"my app:1 [x]/y", 23, "<187>my_app_1__x__y"},
        {u"caf\u00E9\U0001F600z", 1, "<11>caf__z"},
        {u"abcdefghijklmnopqrstuvwxyz0123456789", 1, "<11>abcdefghijklmnopqrstuvwxyz012345"},
    };
    test::TempDir dir;
    SystemLogSocket log(socket_path(dir));
    ASSERT_TRUE(log.bound());
    const std::string pid = std::to_string(getpid());
    for (const TagCase& c : cases) {
        // The identity is given at opening, so each case needs a source of its own.
        platform::EventSource source =
            platform::event_source_open({.sourceName = u"VQ log", .ident = c.ident});
        ASSERT_NE(source, platform::NO_EVENT_SOURCE);
        EXPECT_TRUE(platform::event_source_report(
            source, platform::EVENT_ERROR, {.facility = c.facility, .severity = 3}, 3, u"x", WAIT));
        EXPECT_EQ(log.receive(), c.header + "[" + pid + "]: Error: x") << c.header;
        platform::event_source_close(source);
    }
}

TEST(SystemLog, EntriesAllocateNothingAndALongLineIsCutAtAWholeCharacter) {
    test::TempDir dir;
    SystemLogSocket log(socket_path(dir));
    ASSERT_TRUE(log.bound());
    platform::EventSource source = platform::event_source_open(MODULE_SOURCE);
    ASSERT_NE(source, platform::NO_EVENT_SOURCE);
    // Each euro sign takes 3 bytes in UTF-8, 15000 in all, far more than one entry holds. The
    // string is built before the counting starts, so its own allocation doesn't count.
    const std::u16string longLine(5000, u'\u20AC');
    {
        // Counts the report alone; receiving and building the header below allocate.
        test::CountAllocations counting;
        EXPECT_TRUE(platform::event_source_report(source, platform::EVENT_WARNING, user(4), 4,
                                                  longLine.c_str(), WAIT));
        EXPECT_EQ(counting.count(), 0);
    }
    const std::string datagram = log.receive();
    const std::string header = "<12>VQ_log[" + std::to_string(getpid()) + "]: Warning: ";
    ASSERT_EQ(datagram.compare(0, header.size(), header), 0) << datagram;
    // Keeps the cut from being far too early: an entry shortened to a few characters would pass
    // the checks below.
    EXPECT_GT(datagram.size(), 4000u);
    // What follows the header is euro signs only, so a remainder after division by 3 would mean
    // that the cut fell inside one.
    EXPECT_EQ((datagram.size() - header.size()) % 3, 0u);
    EXPECT_EQ(datagram.substr(datagram.size() - 3), "\xE2\x82\xAC");
    platform::event_source_close(source);
}

TEST(SystemLog, FailuresAreReported) {
    test::TempDir dir;
    const std::string nobodyListens = socket_path(dir);
    // The path lies in the new directory, where no socket was bound.
    test::set_system_log_path(nobodyListens.c_str());
    platform::EventSource source = platform::event_source_open(MODULE_SOURCE);
    // Opening succeeds without a listener; the missing log shows only when an entry is reported.
    ASSERT_NE(source, platform::NO_EVENT_SOURCE);
    EXPECT_FALSE(
        platform::event_source_report(source, platform::EVENT_ERROR, user(3), 3, u"lost", WAIT));
    platform::event_source_close(source);
    test::set_system_log_path(nullptr);

    EXPECT_FALSE(platform::event_source_report(platform::NO_EVENT_SOURCE, platform::EVENT_ERROR,
                                               user(3), 3, u"lost", WAIT));
    // Closing the value of a failed open must be harmless, so that callers need no check before
    // it.
    platform::event_source_close(platform::NO_EVENT_SOURCE);

    // Comes last because it stays in force until the test ends, and the steps above must be free
    // to allocate.
    test::FailAllocations fail(0);
    // Cleared because the failed reports above may have set errno; the ENOMEM below then comes
    // from this open.
    errno = 0;
    EXPECT_EQ(platform::event_source_open(MODULE_SOURCE), platform::NO_EVENT_SOURCE);
    EXPECT_EQ(errno, ENOMEM);
}
#else
// Wine stores no entries, but traces each call with its arguments: event_log_trace.cmake runs
// this test with the trace on and reads the entries there.
TEST(EventLog, ReportsEntriesThroughTheEventSource) {
    // One entry of each type, with differing event ids. The test itself checks only that each
    // report succeeds; the arguments are compared in the trace.
    const Entry entries[] = {
        {platform::EVENT_ERROR, 3, 3, u"ERRO three"},
        {platform::EVENT_WARNING, 4, 4, u"WARN four"},
        {platform::EVENT_INFORMATION, 7, 6, u"DEBG six"},
    };
    platform::EventSource source = platform::event_source_open(MODULE_SOURCE);
    ASSERT_NE(source, platform::NO_EVENT_SOURCE);
    for (const Entry& entry : entries) {
        EXPECT_TRUE(platform::event_source_report(source, entry.type, user(entry.severity),
                                                  entry.eventId, entry.text.c_str(), WAIT));
    }
    platform::event_source_close(source);
    EXPECT_FALSE(platform::event_source_report(platform::NO_EVENT_SOURCE, platform::EVENT_ERROR,
                                               user(3), 3, u"lost", WAIT));
}
#endif

} // namespace
} // namespace vidiv
