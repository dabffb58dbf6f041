// Test support for the module object and call entry suites (unit and black-box): the reports the
// reference host received, as code and formatted text, comparable as a whole list.
#pragma once

#include "support/host_fixture.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace vidiv::test {

struct SentReport {
    std::int32_t code;
    std::u16string text;
    bool operator==(const SentReport&) const = default;
};

inline void PrintTo(const SentReport& report, std::ostream* out) {
    *out << "{" << report.code << ", \"" << u8(report.text) << "\"}";
}

using SentReports = std::vector<SentReport>;

inline SentReports sent_reports() {
    SentReports sent;
    for (const HostCall& call : reports()) {
        sent.push_back({call.reportCode, to_u16(call.text)});
    }
    return sent;
}

} // namespace vidiv::test
