// The forwarding rule for the module's records (see syslog_forward.h).
#include "syslog_forward.h"

#include "syslog_rule.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace vqlog {

namespace {

constexpr std::size_t HOST_NAME_BYTES = 253;
constexpr std::size_t LABEL_BYTES = 63;
constexpr int PORT_MAX = 65535;
constexpr int QUAD_PART_MAX = 255;
constexpr int IPV6_GROUPS = 8;

bool is_digit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool is_name_character(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
}

// The parts of text between the separator, empty ones included.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos;
         at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// A decimal number from 0 to max without a sign, blanks or leading zeros.
bool is_decimal_up_to(const std::string& text, int max, int& value) {
    if (text.empty() || text.size() > 5 || (text.size() > 1 && text[0] == '0') ||
        !std::all_of(text.begin(), text.end(), is_digit)) {
        return false;
    }
    value = std::stoi(text);
    return value <= max;
}

// Four decimal parts of 0-255. A leading zero is refused: resolvers may read the part as octal.
bool is_ipv4_address(const std::string& host) {
    const std::vector<std::string> parts = split(host, '.');
    int part = 0;
    return parts.size() == 4 && std::all_of(parts.begin(), parts.end(), [&](const std::string& p) {
               return is_decimal_up_to(p, QUAD_PART_MAX, part);
           });
}

// RFC 1123 host names: dot-separated labels of 1 to 63 letters, digits and inner hyphens, 253
// characters in all. Underscores count as hyphens do: RFC 1123 leaves them out, but local names
// (of containers, of hosts in /etc/hosts) carry them and the resolver takes them. Labels that
// are all digits make an IPv4 address, which must then be a whole dotted quad.
bool is_host_name(const std::string& host) {
    if (host.empty() || host.size() > HOST_NAME_BYTES) {
        return false;
    }
    bool allDigits = true;
    for (const std::string& label : split(host, '.')) {
        const auto inner = [](char c) { return c == '-' || c == '_'; };
        if (label.empty() || label.size() > LABEL_BYTES || inner(label.front()) ||
            inner(label.back()) || !std::all_of(label.begin(), label.end(), is_name_character)) {
            return false;
        }
        allDigits = allDigits && std::all_of(label.begin(), label.end(), is_digit);
    }
    return !allDigits || is_ipv4_address(host);
}

// Eight groups of 1 to 4 hexadecimal digits between colons, one "::" standing for one group or
// more, and a dotted quad in place of the last two.
bool is_ipv6_address(const std::string& host) {
    const std::size_t gap = host.find("::");
    if (gap != std::string::npos && host.find("::", gap + 1) != std::string::npos) {
        return false;
    }
    std::vector<std::string> groups;
    if (gap == std::string::npos) {
        groups = split(host, ':');
    } else {
        for (const std::string& side : {host.substr(0, gap), host.substr(gap + 2)}) {
            if (!side.empty()) {
                const std::vector<std::string> part = split(side, ':');
                groups.insert(groups.end(), part.begin(), part.end());
            }
        }
    }
    int count = static_cast<int>(groups.size());
    if (!groups.empty() && groups.back().find('.') != std::string::npos) {
        if (!is_ipv4_address(groups.back())) {
            return false;
        }
        groups.pop_back();
        count += 1;
    }
    const bool groupsFit = gap == std::string::npos ? count == IPV6_GROUPS : count < IPV6_GROUPS;
    return groupsFit && std::all_of(groups.begin(), groups.end(), [](const std::string& group) {
               return !group.empty() && group.size() <= 4 &&
                      std::all_of(group.begin(), group.end(), [](char c) {
                          return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                      });
           });
}

// HOST, HOST:PORT, [IPV6] or [IPV6]:PORT.
bool parse_server(const std::string& server, std::string& host, int& port) {
    std::string rest;
    if (!server.empty() && server[0] == '[') {
        const std::size_t close = server.find(']');
        if (close == std::string::npos) {
            return false;
        }
        host = server.substr(1, close - 1);
        rest = server.substr(close + 1);
        if (!is_ipv6_address(host)) {
            return false;
        }
    } else {
        const std::size_t colon = server.find(':');
        host = server.substr(0, colon);
        rest = colon == std::string::npos ? "" : server.substr(colon);
        if (!is_host_name(host)) {
            return false;
        }
    }
    port = SYSLOG_TCP_PORT;
    return rest.empty() ||
           (rest[0] == ':' && is_decimal_up_to(rest.substr(1), PORT_MAX, port) && port >= 1);
}

} // namespace

bool syslog_forward_rule(const std::string& server, std::string& rule, std::string& error) {
    std::string host;
    int port = 0;
    if (!parse_server(server, host, port)) {
        error = "--syslog-forward needs HOST[:PORT] (an IPv6 address in brackets), not '" + server +
                "'";
        return false;
    }
    const std::string tag = SYSTEM_LOG_TAG;
    // The host goes between the quotes without escaping: neither check in parse_server lets a
    // quote, a backslash or a line end through, so a looser check would need escaping here. Unlike
    // syslog_rule's text, this one has no "stop", so the records go on to later rules. Its file
    // name starts with 20 so that it sorts before 30-vidiv.conf, whose "stop" would otherwise end
    // the records' way before they are forwarded.
    rule =
        "# The records of the vidiv module (event source \"VQ log\", tag " + tag +
        "), sent on over TCP to\n"
        "# the central log server below; they stay in the local logs too. Save this as\n"
        "# /etc/rsyslog.d/20-vidiv-forward.conf and restart rsyslog. While the server cannot be\n"
        "# reached, the records wait in a queue (in rsyslog's work directory when there are many,\n"
        "# and over a restart of rsyslog) and go out when it is back.\n"
        "if $programname == '" +
        tag +
        "' then {\n"
        "    action(type=\"omfwd\" target=\"" +
        host + "\" port=\"" + std::to_string(port) +
        "\" protocol=\"tcp\"\n"
        "           queue.type=\"LinkedList\" queue.size=\"10000\"\n"
        "           queue.filename=\"vidiv-forward\" queue.maxDiskSpace=\"256m\"\n"
        "           queue.saveOnShutdown=\"on\"\n"
        "           action.resumeRetryCount=\"-1\" action.resumeInterval=\"5\")\n"
        "}\n";
    return true;
}

} // namespace vqlog
