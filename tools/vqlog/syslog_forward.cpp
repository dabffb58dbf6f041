// The forwarding rule for the module's records (see syslog_forward.h).
#include "syslog_forward.h"

#include "syslog_rule.h"

#include <algorithm>
#include <cctype>

namespace vqlog {

namespace {

// The limits of DNS names in text form: 253 characters for the whole name and 63 for one label.
constexpr std::size_t HOST_NAME_BYTES = 253;
constexpr std::size_t LABEL_BYTES = 63;
constexpr int PORT_MAX = 65535;

// The cast is needed because std::isalnum is undefined for negative values other than EOF, which a
// signed char from 0x80 up would give.
bool is_alnum(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// A host name or IPv4 address: dot-separated labels of letters, digits and inner hyphens.
bool is_host_name(const std::string& host) {
    if (host.empty() || host.size() > HOST_NAME_BYTES) {
        return false;
    }
    std::size_t start = 0;
    while (true) {
        // Where no dot is left, find gives npos and min turns it into the end of the name. For
        // "log.example" the labels run from 0 to 3 and from 4 to 11.
        const std::size_t dot = std::min(host.find('.', start), host.size());
        const std::size_t length = dot - start;
        // The length test comes first: it refuses empty labels, as in "a..b" or after the last dot
        // of "a.", before host[start] and host[dot - 1] are read.
        if (length == 0 || length > LABEL_BYTES || host[start] == '-' || host[dot - 1] == '-' ||
            !std::all_of(host.begin() + static_cast<std::ptrdiff_t>(start),
                         host.begin() + static_cast<std::ptrdiff_t>(dot),
                         [](char c) { return is_alnum(c) || c == '-'; })) {
            return false;
        }
        if (dot == host.size()) {
            return true;
        }
        start = dot + 1;
    }
}

// What may stand in brackets: hexadecimal digits, colons and the dots of an embedded IPv4 tail.
bool is_ipv6_address(const std::string& host) {
    // A check of the characters, not of the address's form. The required colon keeps names and
    // plain IPv4 addresses out of the brackets.
    return host.find(':') != std::string::npos && std::all_of(host.begin(), host.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '.';
           });
}

bool parse_port(const std::string& text, int& port) {
    // At most five digits reach std::stoi, so it can neither throw nor overflow. "99999" still
    // converts and then fails the range check, as does "0"; port has been overwritten by then, so
    // callers must go by the result.
    if (text.empty() || text.size() > 5 || !std::all_of(text.begin(), text.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        })) {
        return false;
    }
    port = std::stoi(text);
    return port >= 1 && port <= PORT_MAX;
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
        // The first colon ends the host: "log1:6514" gives "log1" and ":6514". An IPv6 address
        // without brackets is refused here: "::1" leaves an empty host, and "fe80::1" leaves ":1"
        // as its port, which is not all digits.
        const std::size_t colon = server.find(':');
        host = server.substr(0, colon);
        rest = colon == std::string::npos ? "" : server.substr(colon);
        if (!is_host_name(host)) {
            return false;
        }
    }
    // The default is set first and stays when nothing follows the host. A bare colon, as in
    // "log1:", is refused because parse_port takes no empty text, and so is text after the bracket
    // that does not start with a colon.
    port = SYSLOG_TCP_PORT;
    return rest.empty() || (rest[0] == ':' && parse_port(rest.substr(1), port));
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
