// vqlog on Windows: the module's file name and which system services the program offers here.
// Included through system.h.
#pragma once

namespace vqlog::sys {

inline constexpr const char* MODULE_FILE_NAME = "vidiv.dll";
inline constexpr char PATH_SEPARATOR = '\\';
// The event log's configuration (--register-event-source) is this system's; the rsyslog rule
// (--syslog-config) is for POSIX systems.
inline constexpr bool HAS_EVENT_LOG_REGISTRY = true;
inline constexpr bool HAS_SYSTEM_LOG_DAEMON = false;

} // namespace vqlog::sys
