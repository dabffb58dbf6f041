// Prints the module's reports (see reports.h).
#include "reports.h"

#include "system.h"
#include "text.h"

#include <cerrno>
#include <cstdio>
#include <mutex>

namespace vqlog {

namespace {

// The codes the module reports: the errno values of the system's C runtime (ENAMETOOLONG, for one,
// is 36 on POSIX and 38 on Windows) and its own.
const char* code_name(std::int32_t code) {
    // The case labels must differ in value: a second name for the same number, such as EWOULDBLOCK
    // for EAGAIN on Linux, would not compile. A code without a case gives null, and report_line
    // then prints the bare number.
    switch (code) {
    case EPERM:
        return "EPERM";
    case ENOENT:
        return "ENOENT";
    case EIO:
        return "EIO";
    case ENXIO:
        return "ENXIO";
    case EAGAIN:
        return "EAGAIN";
    case ENOMEM:
        return "ENOMEM";
    case EACCES:
        return "EACCES";
    case EFAULT:
        return "EFAULT";
    case EEXIST:
        return "EEXIST";
    case ENOTDIR:
        return "ENOTDIR";
    case EISDIR:
        return "EISDIR";
    case EINVAL:
        return "EINVAL";
    case ENFILE:
        return "ENFILE";
    case EMFILE:
        return "EMFILE";
    case EFBIG:
        return "EFBIG";
    case ENOSPC:
        return "ENOSPC";
    case EROFS:
        return "EROFS";
    case EPIPE:
        return "EPIPE";
    case ENAMETOOLONG:
        return "ENAMETOOLONG";
    case ELOOP:
        return "ELOOP";
    case VQ_ERROR_NO_EVENT_SOURCE:
        return "no event source open";
    case VQ_ERROR_UNKNOWN_CALL:
        return "unknown call";
    default:
        return nullptr;
    }
}

// A full disk reports every record the same way: its line once, then how often it came again.
// Reports may come from the threads that read a command's two streams.
struct RepeatedReport {
    std::mutex lock;
    std::string line;
    long repeats = 0;

    void end() {
        if (repeats > 0) {
            sys::write_diagnostic("vqlog: the report above came " + std::to_string(repeats) +
                                  (repeats == 1 ? " more time\n" : " more times\n"));
        }
        line.clear();
        repeats = 0;
    }
};

RepeatedReport& repeated_report() {
    static RepeatedReport report;
    return report;
}

void print_report(const HostCall* call, void*) {
    std::string line = report_line(*call);
    RepeatedReport& last = repeated_report();
    const std::lock_guard<std::mutex> held(last.lock);
    if (line == last.line) {
        ++last.repeats;
        return;
    }
    last.end();
    sys::write_diagnostic(line + "\n");
    last.line = std::move(line);
}

} // namespace

std::string report_line(const HostCall& call) {
    std::string line = "vqlog: report ";
    // Codes from 0x1000 up are shown in hexadecimal, so 4096 becomes "0x1000"; smaller ones,
    // negative ones included, stay decimal, as in "22 (EINVAL)".
    if (call.reportCode >= 0x1000) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%X", static_cast<unsigned>(call.reportCode));
        line += hex;
    } else {
        line += std::to_string(call.reportCode);
    }
    if (const char* name = code_name(call.reportCode)) {
        line += " (" + std::string(name) + ")";
    }
    line += ": ";
    // The text becomes UTF-8 before it is escaped, because escaped works on bytes and passes those
    // from 0x80 up unchanged.
    line += call.text != nullptr ? escaped(to_utf8(call.text)) : "(no text)";
    return line;
}

void end_repeated_report() {
    RepeatedReport& last = repeated_report();
    const std::lock_guard<std::mutex> held(last.lock);
    last.end();
}

void print_reports() {
    vqhost_set_echo(0);
    vqhost_set_recording(0);
    vqhost_set_report_hook(print_report, nullptr);
}

} // namespace vqlog
