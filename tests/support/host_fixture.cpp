// Test support: the reference host's test API bound at run time; see host_fixture.h.
#include "support/host_fixture.h"

#include "support/dynamic_library.h"
#include "support/module_loader.h"

namespace vidiv::test {

namespace {

// The test API of the preloaded host, found by name so that a test program need not link the
// host library (it could not then run with another instance or with none).
struct HostApi {
    // decltype takes only the type from the header's declaration; the function itself is not
    // referenced, so nothing has to be linked.
    decltype(&vqhost_reset) reset;
    decltype(&vqhost_call_count) callCount;
    decltype(&vqhost_call_at) callAt;
    decltype(&vqhost_answer) answer;
    decltype(&vqhost_config_put) configPut;
    decltype(&vqhost_config_find) configFind;
    decltype(&vqhost_config_load) configLoad;
    decltype(&vqhost_config_save) configSave;
    decltype(&vqhost_config_error) configError;
    decltype(&vqhost_set_report_hook) setReportHook;
    decltype(&vqhost_set_call_hook) setCallHook;
    decltype(&vqhost_set_echo) setEcho;
};

// The field's own type gives the cast its target. A missing name leaves the field null and records
// a failure without stopping, so that the remaining names are still bound.
template <typename Function> void bind(void* host, const char* name, Function& function) {
    function = reinterpret_cast<Function>(find_symbol(host, name));
    if (function == nullptr) {
        ADD_FAILURE() << "the preloaded host exports no " << name;
    }
}

// Null, with a test failure, when no host is preloaded.
const HostApi* host_api() {
    // Both statics outlive the call: the table is filled once for a preload and then reused by the
    // helpers below.
    static unsigned boundPreload = 0;
    static HostApi api{};
    void* host = preloaded_host();
    if (host == nullptr) {
        ADD_FAILURE() << "no reference host is preloaded (preload_host)";
        return nullptr;
    }
    // A changed count means that the host was preloaded again, and addresses from the earlier
    // binding may no longer hold, so the whole table is looked up anew.
    if (preload_count() != boundPreload) {
        bind(host, "vqhost_reset", api.reset);
        bind(host, "vqhost_call_count", api.callCount);
        bind(host, "vqhost_call_at", api.callAt);
        bind(host, "vqhost_answer", api.answer);
        bind(host, "vqhost_config_put", api.configPut);
        bind(host, "vqhost_config_find", api.configFind);
        bind(host, "vqhost_config_load", api.configLoad);
        bind(host, "vqhost_config_save", api.configSave);
        bind(host, "vqhost_config_error", api.configError);
        bind(host, "vqhost_set_report_hook", api.setReportHook);
        bind(host, "vqhost_set_call_hook", api.setCallHook);
        bind(host, "vqhost_set_echo", api.setEcho);
        boundPreload = preload_count();
    }
    return &api;
}

} // namespace

// Copies the records one by one, but the text pointers inside them still lead into the host.
// Without a host the list is empty and host_api() has already recorded the failure.
std::vector<HostCall> host_calls() {
    std::vector<HostCall> calls;
    if (const HostApi* api = host_api()) {
        std::size_t count = api->callCount();
        for (std::size_t index = 0; index < count; ++index) {
            if (const HostCall* call = api->callAt(index)) {
                calls.push_back(*call);
            }
        }
    }
    return calls;
}

// Filters a fresh copy of the whole record, so the order of the calls is kept.
std::vector<HostCall> reports() {
    std::vector<HostCall> found;
    for (const HostCall& call : host_calls()) {
        if (call.code == CALL_HOST_REPORT) {
            found.push_back(call);
        }
    }
    return found;
}

void host_reset() {
    if (const HostApi* api = host_api()) {
        api->reset();
    }
}

void host_answer(std::uint32_t code, std::int32_t result) {
    if (const HostApi* api = host_api()) {
        api->answer(code, result);
    }
}

void host_config_put(const std::u16string& key, const std::u16string& value) {
    if (const HostApi* api = host_api()) {
        api->configPut(key.c_str(), value.c_str());
    }
}

std::optional<std::u16string> host_config_find(const std::u16string& key) {
    const HostApi* api = host_api();
    // A missing key and a missing host both end as nullopt; a key with an empty value gives an
    // empty string instead.
    const vq_wchar* value = api != nullptr ? api->configFind(key.c_str()) : nullptr;
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::u16string(value);
}

bool host_config_load(const std::string& pathUtf8) {
    // A missing host gives false just as a failed load does, but also records a test failure.
    const HostApi* api = host_api();
    return api != nullptr && api->configLoad(pathUtf8.c_str()) != 0;
}

bool host_config_save(const std::string& pathUtf8) {
    const HostApi* api = host_api();
    return api != nullptr && api->configSave(pathUtf8.c_str()) != 0;
}

std::string host_config_error() {
    const HostApi* api = host_api();
    return api != nullptr ? std::string(api->configError()) : std::string();
}

void host_set_report_hook(void (*hook)(const HostCall* call, void* context), void* context) {
    if (const HostApi* api = host_api()) {
        api->setReportHook(hook, context);
    }
}

void host_set_call_hook(void (*hook)(const HostCall* call, void* context), void* context) {
    if (const HostApi* api = host_api()) {
        api->setCallHook(hook, context);
    }
}

void host_set_echo(bool on) {
    if (const HostApi* api = host_api()) {
        // The C interface takes an int for the flag.
        api->setEcho(on ? 1 : 0);
    }
}

std::u16string to_u16(const vq_wchar* text) {
    return text != nullptr ? std::u16string(text) : std::u16string();
}

std::string u8(const std::u16string& text) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        char32_t scalar = text[at];
        // A high surrogate counts as half of a pair only when a low one follows; the size check
        // comes first so that text[at + 1] stays within the string.
        if (scalar >= 0xD800 && scalar <= 0xDBFF && at + 1 < text.size() &&
            text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF) {
            // ++at consumes the low unit as well. For D83D DE00: 0x3D << 10 is 0xF400, plus 0x200
            // and 0x10000 gives U+1F600.
            scalar = 0x10000 + ((scalar - 0xD800) << 10) + (text[++at] - 0xDC00);
        } else if (scalar >= 0xD800 && scalar <= 0xDFFF) {
            // A surrogate left over here has no partner and no valid UTF-8 form, so the
            // replacement character stands in for it.
            scalar = 0xFFFD;
        }
        if (scalar < 0x80) {
            out += static_cast<char>(scalar);
        } else if (scalar < 0x800) {
            // Two bytes carry 5 and 6 bits: U+00E9 becomes C3 A9.
            out += static_cast<char>(0xC0 | (scalar >> 6));
            out += static_cast<char>(0x80 | (scalar & 0x3F));
        } else if (scalar < 0x10000) {
            // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
            out += static_cast<char>(0xE0 | (scalar >> 12));
            out += static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (scalar & 0x3F));
        } else {
            // Four bytes carry 3, 6, 6 and 6 bits: U+1F600 becomes F0 9F 98 80.
            out += static_cast<char>(0xF0 | (scalar >> 18));
            out += static_cast<char>(0x80 | ((scalar >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (scalar & 0x3F));
        }
    }
    return out;
}

void HostTest::SetUp() {
    // A failed assertion leaves SetUp at once and gtest then skips the test body, though it still
    // runs TearDown.
    ASSERT_TRUE(preload_host());
    host_reset();
    host_set_echo(false);
    host_set_report_hook(nullptr, nullptr);
    host_set_call_hook(nullptr, nullptr);
}

// Removes the hooks even when the test failed, since a hook's context may be a local of the test
// that has just ended.
void HostTest::TearDown() {
    host_set_report_hook(nullptr, nullptr);
    host_set_call_hook(nullptr, nullptr);
    host_reset();
}

} // namespace vidiv::test
