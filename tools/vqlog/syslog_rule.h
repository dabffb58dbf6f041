// The rsyslog rule of vqlog --syslog-config: the module's system-log records in a file of their
// own. Caller: main.cpp.
#pragma once

#include <string>

namespace vqlog {

// The system-log tag under which the module sends the records of a logger without an ident (one
// with an ident goes by its ident): the event source's name "VQ log" without its blank, which
// syslog parsers would cut at.
inline constexpr const char* SYSTEM_LOG_TAG = "VQ_log";

// False with a reason when file is no absolute file name that a rule can hold.
bool syslog_rule(const std::string& file, std::string& rule, std::string& error);

} // namespace vqlog
