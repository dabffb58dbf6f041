// vqlog on Windows: the event source's entry in the event log's configuration (see
// ../event_source_registry.h).
#include "event_source_registry.h"

#include "win32_text.h"

namespace vqlog::sys {

namespace {

// The entry types that the module reports.
constexpr DWORD TYPES_SUPPORTED =
    EVENTLOG_ERROR_TYPE | EVENTLOG_WARNING_TYPE | EVENTLOG_INFORMATION_TYPE;

// If the system cannot resolve the path, it comes back as given.
std::wstring absolute_path(const std::string& path) {
    const std::wstring given = wide(path);
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) {
            return given;
        }
        // On success the length leaves out the terminator; when the buffer is too small, it is the
        // size needed with it. A path of 300 characters first gives 301, and the second call, with
        // that size, gives 300 and ends the loop.
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);
    }
}

} // namespace

// An existing key is opened and its values are overwritten, so registering again updates the path.
// Writing under HKEY_LOCAL_MACHINE normally takes administrator rights.
bool register_event_source(const std::string& modulePath, std::string& error) {
    HKEY key = nullptr;
    LSTATUS status =
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, EVENT_SOURCE_KEY, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) {
        error = error_text(static_cast<DWORD>(status));
        return false;
    }
    // The path must be absolute because the event log's readers are other processes with current
    // directories of their own.
    const std::wstring file = absolute_path(modulePath);
    // The size is in bytes and includes the terminator: 8 characters make (8 + 1) * 2 = 18.
    status = RegSetValueExW(key, L"EventMessageFile", 0, REG_EXPAND_SZ,
                            reinterpret_cast<const BYTE*>(file.c_str()),
                            static_cast<DWORD>((file.size() + 1) * sizeof(wchar_t)));
    // The second value is written only after the first succeeded, so status keeps the first
    // failure until the key is closed.
    if (status == ERROR_SUCCESS) {
        status =
            RegSetValueExW(key, L"TypesSupported", 0, REG_DWORD,
                           reinterpret_cast<const BYTE*>(&TYPES_SUPPORTED), sizeof TYPES_SUPPORTED);
    }
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        error = error_text(static_cast<DWORD>(status));
        return false;
    }
    return true;
}

bool unregister_event_source(bool& existed, std::string& error) {
    const LSTATUS status = RegDeleteKeyW(HKEY_LOCAL_MACHINE, EVENT_SOURCE_KEY);
    // A missing key counts as success with existed false; on other failures existed is true and
    // error holds the reason.
    existed = status != ERROR_FILE_NOT_FOUND;
    if (status != ERROR_SUCCESS && existed) {
        error = error_text(static_cast<DWORD>(status));
        return false;
    }
    return true;
}

} // namespace vqlog::sys
