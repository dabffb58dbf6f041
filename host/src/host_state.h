// The reference host's state: the calls it received, its answers and its configuration tree,
// behind one lock. Filled by the gateway (gateway.cpp), read and set through the test API
// (test_api.cpp).
#pragma once

#include "vqhost/reference_host.h"

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace vqhost {

using ConfigTree = std::map<std::u16string, std::u16string>;

// A call as the host keeps it: the HostCall's texts point into the strings beside it.
struct RecordedCall {
    HostCall call{};
    std::optional<std::u16string> text;
    std::optional<std::u16string> value;
};

using CallHook = void (*)(const HostCall* call, void* context);

class HostState {
public:
    // Stores the call and returns it; the record stays in place until reset().
    const HostCall* record(RecordedCall recorded);
    std::size_t callCount();
    const HostCall* callAt(std::size_t index);
    void reset();

    std::int32_t answerFor(std::uint32_t code);
    void setAnswer(std::uint32_t code, std::int32_t result);

    std::optional<std::u16string> configFind(const std::u16string& key);
    // The stored value's own text, valid until the key is written again or the tree emptied.
    const char16_t* configFindStored(const std::u16string& key);
    void configPut(const std::u16string& key, const std::u16string& value);
    ConfigTree configSnapshot();
    void configReplace(ConfigTree tree);
    // Why the last load or save of the configuration file failed; empty after a success. The
    // text stays in place until the next setConfigError.
    const char* configError();
    void setConfigError(std::string error);

    void setRecording(bool on);
    bool echo();
    void setEcho(bool on);
    CallHook reportHook(void*& context);
    void setReportHook(CallHook hook, void* context);
    CallHook callHook(void*& context);
    void setCallHook(CallHook hook, void* context);

private:
    std::mutex lock_;
    std::deque<RecordedCall> calls_;
    std::map<std::uint32_t, std::int32_t> answers_;
    ConfigTree tree_;
    std::string configError_;
    bool recording_ = true;
    bool echo_ = true;
    CallHook reportHook_ = nullptr;
    void* reportHookContext_ = nullptr;
    CallHook callHook_ = nullptr;
    void* callHookContext_ = nullptr;
};

// The one instance, destroyed with the library.
HostState& host_state();
// False once the instance is destroyed: a module may still call in while the process tears down
// its libraries (an unload notice at exit), and the gateway then ignores the call.
bool host_alive();

} // namespace vqhost
