// The rsyslog rule of vqlog --syslog-forward: the module's system-log records sent on over TCP to
// a central log server. Caller: main.cpp.
#pragma once

#include <string>

namespace vqlog {

// The TCP port of syslog that a server without a port is reached at.
inline constexpr int SYSLOG_TCP_PORT = 514;

// False with a message that names server when it is no HOST[:PORT]: HOST a host name (RFC 1123,
// with underscores), a dotted quad or an IPv6 address in brackets, PORT 1-65535 without leading
// zeros.
bool syslog_forward_rule(const std::string& server, std::string& rule, std::string& error);

} // namespace vqlog
