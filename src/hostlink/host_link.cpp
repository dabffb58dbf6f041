// The process-wide link to the host framework library: the lazy link with its version check and
// announcement, and host_call, the one road into the host's gateway.
#include "hostlink/host_link.h"

#include "base/lasting.h"
#include "format/format.h"
#include "platform/platform.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace vidiv {
namespace {

constexpr int LINK_ERROR_CAPACITY = 256;
constexpr std::int32_t LOCAL_ERROR_CODE = 2;

// Serialises link attempts and guards linkErrorText. The gateway is read without it: it is
// published only after the whole check has passed and the announcement has gone out, so a thread
// that sees it may call the host at once, and the announcement stays the host's first call.
Lasting<std::mutex> linking;
constinit std::atomic<HostGatewayFunction> gateway{nullptr};
// The gateway that this thread is announcing to, while it announces. The host may call back into
// the module from its announcement handler; on this thread those calls go straight to the host
// (waiting for the link would deadlock on `linking`), while other threads wait for the link.
constinit thread_local HostGatewayFunction announcingTo = nullptr;
// Why the last link attempt failed; read only while the host is not linked.
constinit char linkErrorText[LINK_ERROR_CAPACITY] = {};
constinit std::atomic<void (*)()> linkAction{nullptr};

bool link_under_lock() {
    const char* fileName = platform::host_library_file_name();
    // A successful link holds the library until the process ends.
    platform::LibraryHandle library = platform::library_load(fileName);
    if (library == nullptr) {
        format_narrow(linkErrorText, LINK_ERROR_CAPACITY, "Could not load: %hs", fileName);
        return false;
    }
    linkErrorText[0] = '\0';
    auto hostGateway =
        reinterpret_cast<HostGatewayFunction>(platform::library_symbol(library, "vq_call"));
    if (hostGateway == nullptr) {
        platform::library_release(library);
        format_narrow(linkErrorText, LINK_ERROR_CAPACITY - 1, "No 'vq_call' entry found.");
        return false;
    }
    // A host library without a descriptor is accepted without a version check.
    const auto* descriptor =
        static_cast<const unsigned char*>(platform::library_symbol(library, "vqmoduleinfo"));
    if (descriptor != nullptr) {
        std::int32_t version = 0;
        std::memcpy(&version, descriptor + HOST_VERSION_OFFSET, sizeof version);
        if (version < MIN_HOST_VERSION) {
            platform::library_release(library);
            format_narrow(linkErrorText, LINK_ERROR_CAPACITY, "Old version of %hs.", fileName);
            return false;
        }
    }
    linkErrorText[0] = '\0';
    std::uint32_t announcement = ANNOUNCE_VERSION;
    announcingTo = hostGateway;
    hostGateway(0, CALL_HOST_ANNOUNCE, &announcement);
    announcingTo = nullptr;
    if (void (*action)() = linkAction.load()) {
        action();
    }
    gateway.store(hostGateway, std::memory_order_release);
    return true;
}

// The published gateway, or the one this thread is announcing to; null when neither.
HostGatewayFunction usable_gateway() {
    HostGatewayFunction published = gateway.load(std::memory_order_acquire);
    return published != nullptr ? published : announcingTo;
}

// The answer to an error-text query while the host cannot be linked.
std::int32_t answer_error_text_query(std::uint32_t code, ErrorTextQuery* query) {
    if (query == nullptr) {
        return LOCAL_ERROR_CODE;
    }
    query->code = LOCAL_ERROR_CODE;
    if (query->buffer == nullptr || query->capacity <= 0) {
        return LOCAL_ERROR_CODE;
    }
    const char* fileName = platform::host_library_file_name();
    std::lock_guard guard(linking.get());
    const std::size_t last = static_cast<std::size_t>(query->capacity) - 1;
    if (code == CALL_HOST_ERROR_TEXT) {
        auto* buffer = static_cast<char16_t*>(query->buffer);
        format_wide(buffer, query->capacity, u"vqsdldr: open error in %hs (%hs)", fileName,
                    linkErrorText);
        buffer[last] = u'\0';
    } else {
        auto* buffer = static_cast<char*>(query->buffer);
        format_narrow(buffer, query->capacity, "vqsdldr: open error in %s (%s)", fileName,
                      linkErrorText);
        buffer[last] = '\0';
    }
    return LOCAL_ERROR_CODE;
}

} // namespace

bool host_link() {
    if (usable_gateway() != nullptr) {
        return true;
    }
    std::lock_guard guard(linking.get());
    return gateway.load(std::memory_order_acquire) != nullptr || link_under_lock();
}

std::int32_t host_call(ObjectHandle target, std::uint32_t code, void* args) {
    if (host_link()) {
        return usable_gateway()(target, code, args);
    }
    if (code == CALL_HOST_ERROR_TEXT || code == CALL_HOST_ERROR_TEXT_A) {
        return answer_error_text_query(code, static_cast<ErrorTextQuery*>(args));
    }
    errno = EINVAL;
    return 0;
}

void send_unload_notice() {
    // Never links: the platform's loader lock may be held here, and loading a library under it is
    // unsafe. A module that never reached the host has nothing to take leave of.
    HostGatewayFunction hostGateway = gateway.load(std::memory_order_acquire);
    if (hostGateway != nullptr) {
        hostGateway(0, CALL_MODULE_UNLOAD, nullptr);
    }
}

void host_link_hold() {
    linking.get().lock();
}

void host_link_release() {
    linking.get().unlock();
}

void set_link_action(void (*action)()) {
    linkAction.store(action);
}

} // namespace vidiv
