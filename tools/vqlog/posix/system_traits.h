// vqlog on POSIX: the module's file name and which system services the program offers here.
// Included through system.h.
#pragma once

namespace vqlog::sys {

inline constexpr const char* MODULE_FILE_NAME = "vidiv.so";
inline constexpr char PATH_SEPARATOR = '/';
// The event log's configuration (--register-event-source) is Windows'; the rsyslog rule
// (--syslog-config) is for this system.
inline constexpr bool HAS_EVENT_LOG_REGISTRY = false;
inline constexpr bool HAS_SYSTEM_LOG_DAEMON = true;

} // namespace vqlog::sys
