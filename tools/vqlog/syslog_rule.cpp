// The rsyslog rule for the module's records (see syslog_rule.h).
#include "syslog_rule.h"

namespace vqlog {

namespace {

// A constant string of rsyslog's configuration language.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // A quote would end the constant early and a backslash would start an escape, so both get
        // a backslash in front: a"b becomes "a\"b".
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

} // namespace

bool syslog_rule(const std::string& file, std::string& rule, std::string& error) {
    if (file.empty() || file[0] != '/') {
        error = "--syslog-config needs an absolute file name, not '" + file + "'";
        return false;
    }
    // quoted does not escape line ends, so they have to be refused before the name is put into the
    // rule.
    if (file.find_first_of("\r\n") != std::string::npos) {
        error = "--syslog-config needs a file name without line ends";
        return false;
    }
    const std::string tag = SYSTEM_LOG_TAG;
    // "stop" ends rsyslog's work on these records once they are written, which keeps them out of
    // the files of later rules.
    rule = "# The records of the vidiv module (event source \"VQ log\", tag " + tag +
           ") in a file of\n"
           "# their own. Save this as /etc/rsyslog.d/30-vidiv.conf and restart rsyslog.\n"
           "if $programname == '" +
           tag +
           "' then {\n"
           "    action(type=\"omfile\" file=" +
           quoted(file) +
           ")\n"
           "    stop\n"
           "}\n";
    return true;
}

} // namespace vqlog
