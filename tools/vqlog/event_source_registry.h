// The event log's configuration on Windows, which the module never touches: the entry of the
// event source "VQ log" under the Application log, so that the event viewer finds the module's
// message texts. Defined in win32/ only; main.cpp reaches it where HAS_EVENT_LOG_REGISTRY holds.
#pragma once

#include <string>

namespace vqlog::sys {

// The key under HKEY_LOCAL_MACHINE.
inline constexpr const wchar_t* EVENT_SOURCE_KEY =
    L"SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\VQ log";

// Enters the source with the module (its absolute path) as its message file and the entry types
// that the module reports (error, warning, information). False with a reason in error.
bool register_event_source(const std::string& modulePath, std::string& error);
// Removes the source's entry; existed tells whether there was one. False with a reason.
bool unregister_event_source(bool& existed, std::string& error);

} // namespace vqlog::sys
