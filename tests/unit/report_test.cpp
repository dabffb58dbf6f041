// Unit tests of the error reports (src/hostlink/report.cpp, due_report.cpp) against the reference
// host: the prefix, the null texts, the caller's value, the results, the allocation failure, and
// the reports that a collection keeps until it sends them.
#include "hostlink/report.h"

#include "hostlink/due_report.h"

#include "support/fail_allocations.h"
#include "support/host_fixture.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace vidiv::test;

using vidiv::report_error;
using vidiv::report_error_plain;

class ReportTest : public HostTest {};

HostCall only_report() {
    std::vector<HostCall> sent = reports();
    EXPECT_EQ(sent.size(), 1u);
    return sent.empty() ? HostCall{} : sent.front();
}

std::vector<std::u16string> sent_texts() {
    std::vector<std::u16string> texts;
    for (const HostCall& report : reports()) {
        texts.push_back(to_u16(report.text));
    }
    return texts;
}

TEST_F(ReportTest, PrefixedTextReachesTheHostWithTheCallersValue) {
    const std::uint32_t function = 0x91010002u;
    EXPECT_EQ(report_error(EINVAL, u"(propname='%ls'?)", u"maxfilesize"), EINVAL);
    EXPECT_EQ(report_error(ENOMEM, u"(%i bytes)", -7), ENOMEM);
    EXPECT_EQ(report_error(EINVAL, u"(function=%08x?)", function), EINVAL);

    for (const HostCall& report : reports()) {
        EXPECT_EQ(report.target, 0u);
        EXPECT_EQ(report.reportKind, 0);
        EXPECT_FALSE(report.argsIsNull);
    }
    EXPECT_EQ(sent_texts(), (std::vector<std::u16string>{u"[vqlog] (propname='maxfilesize'?)",
                                                         u"[vqlog] (-7 bytes)",
                                                         u"[vqlog] (function=91010002?)"}));
}

TEST_F(ReportTest, PrefixIsFollowedImmediatelyByTheText) {
    report_error(EINVAL, u"Empty subpath!");
    EXPECT_EQ(to_u16(only_report().text), u"[vqlog] Empty subpath!");
}

TEST_F(ReportTest, NullTextIsSentAsTheBarePrefix) {
    EXPECT_EQ(report_error(ENOMEM, nullptr), ENOMEM);

    HostCall report = only_report();
    EXPECT_FALSE(report.textIsNull);
    EXPECT_EQ(report.reportCode, ENOMEM);
    EXPECT_EQ(to_u16(report.text), u"[vqlog]");
}

TEST_F(ReportTest, PlainReportSendsTheTextAsGiven) {
    EXPECT_EQ(report_error_plain(EINVAL, u"[vqmodule] (!obj) %s=%i", u"key", 3), 1);
    EXPECT_EQ(to_u16(only_report().text), u"[vqmodule] (!obj) key=3");
}

TEST_F(ReportTest, PlainReportWithNullTextHasNullArgs) {
    report_error_plain(EINVAL, nullptr);

    HostCall report = only_report();
    EXPECT_TRUE(report.textIsNull);
    EXPECT_TRUE(report.argsIsNull);
}

struct ResultCase {
    std::int32_t code;
    std::int32_t hostAnswer;
    std::int32_t prefixedResult;
};

class ReportResultTest : public HostTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ReportResultTest, PrefixedResultIsTheCodeOrItsNegationAndPlainResultIsTheHosts) {
    const ResultCase& c = GetParam();
    host_answer(CALL_HOST_REPORT, c.hostAnswer);
    errno = 0;

    EXPECT_EQ(report_error(c.code, u"text"), c.prefixedResult);
    EXPECT_EQ(report_error_plain(c.code, u"text"), c.hostAnswer);
    // A declined report is no failure of the link: errno stays as it was.
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(reports().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Results, ReportResultTest,
    ::testing::Values(ResultCase{EINVAL, 1, EINVAL}, ResultCase{EINVAL, 0, -EINVAL},
                      ResultCase{ENOMEM, 7, ENOMEM}, ResultCase{0x1011, 0, -0x1011},
                      // The most negative code is its own two's complement negation.
                      ResultCase{INT32_MIN, 0, INT32_MIN}));

// The allocation failure stays silent, in errno as well, whether the host takes the report or not.
TEST_F(ReportTest, WithoutMemoryForThePrefixTheTextGoesOutAsGiven) {
    for (std::int32_t hostAnswer : {1, 0}) {
        SCOPED_TRACE(hostAnswer);
        host_reset();
        host_answer(CALL_HOST_REPORT, hostAnswer);
        errno = 0;
        std::int32_t result = 0;
        int errnoAfter = 0;
        {
            vidiv::test::FailAllocations fail(0);
            result = report_error(EINVAL, u"Empty subpath! %d", 5);
            errnoAfter = errno;
        }

        EXPECT_EQ(result, hostAnswer != 0 ? EINVAL : -EINVAL);
        EXPECT_EQ(errnoAfter, 0);
        EXPECT_EQ(to_u16(only_report().text), u"Empty subpath! 5");
    }
}

// A collection keeps its thread's reports, answered as taken, until it sends them in their order:
// a text value as it was when reported (copied, cut to 259 units), a number, none. The reports of
// an inner collection join the outer one.
TEST_F(ReportTest, CollectedReportsGoOutWhenTheirCollectionSends) {
    std::u16string name = u"app.log";
    const std::u16string longName(300, u'n');
    {
        vidiv::DueReports outer;
        {
            const vidiv::DueReports inner;
            EXPECT_EQ(report_error(EACCES, u"('%ls')", name.c_str()), EACCES);
            name.assign(u"overwritten");
        }
        host_answer(CALL_HOST_REPORT, 0);
        EXPECT_EQ(report_error(ENOMEM, u"(%i bytes)", 12), ENOMEM);
        EXPECT_EQ(report_error(0x1000, nullptr), 0x1000);
        EXPECT_EQ(report_error(ENOENT, u"('%ls')", longName.c_str()), ENOENT);
        EXPECT_TRUE(reports().empty());
        outer.send();
    }
    EXPECT_EQ(sent_texts(), (std::vector<std::u16string>{
                                u"[vqlog] ('app.log')", u"[vqlog] (12 bytes)", u"[vqlog]",
                                u"[vqlog] ('" + longName.substr(0, 259) + u"')"}));
    EXPECT_EQ(report_error(EINVAL, u"after"), -EINVAL);
}

// A collection over two holds sends the first hold's reports between them and keeps collecting:
// what is reported after goes out only when it closes, and nothing goes twice.
TEST_F(ReportTest, ReportsDueBetweenHoldsGoOutAndTheCollectionGoesOn) {
    {
        vidiv::DueReports collection;
        collection.sendDue();
        EXPECT_TRUE(reports().empty());
        report_error(EACCES, u"first");
        collection.sendDue();
        EXPECT_EQ(sent_texts(), (std::vector<std::u16string>{u"[vqlog] first"}));
        report_error(ENOENT, u"second");
        EXPECT_EQ(reports().size(), 1u);
    }
    EXPECT_EQ(sent_texts(), (std::vector<std::u16string>{u"[vqlog] first", u"[vqlog] second"}));
    report_error(EINVAL, u"after");
    EXPECT_EQ(reports().size(), 3u);
}

} // namespace
