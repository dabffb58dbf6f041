// Prints the module's reports (see reports.h).
#include "reports.h"

#include "system.h"
#include "text.h"

#include <cstdio>

namespace vqlog {

namespace {

// The codes the module reports: errno values (the same numbers on both systems) and its own.
const char* code_name(std::int32_t code) {
    switch (code) {
    case 2:
        return "ENOENT";
    case 5:
        return "EIO";
    case 12:
        return "ENOMEM";
    case 13:
        return "EACCES";
    case 14:
        return "EFAULT";
    case 17:
        return "EEXIST";
    case 20:
        return "ENOTDIR";
    case 21:
        return "EISDIR";
    case 22:
        return "EINVAL";
    case 28:
        return "ENOSPC";
    case 30:
        return "EROFS";
    case VQ_ERROR_NO_EVENT_SOURCE:
        return "no event source open";
    case VQ_ERROR_UNKNOWN_CALL:
        return "unknown call";
    default:
        return nullptr;
    }
}

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

void print_report(const HostCall* call, void*) {
    sys::write_diagnostic(report_line(*call) + "\n");
}

} // namespace

std::string report_line(const HostCall& call) {
    std::string line = "vqlog: report ";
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
    line += call.text != nullptr ? escaped(to_utf8(call.text)) : "(no text)";
    return line;
}

void print_reports() {
    vqhost_set_echo(0);
    vqhost_set_recording(0);
    vqhost_set_report_hook(print_report, nullptr);
}

} // namespace vqlog
