// What the reference host exports besides its test API: the gateway "vq_call" and the
// descriptor "vqmoduleinfo" with the version at byte offset 8. The link-failure variants are
// built from this file with VQHOST_NO_GATEWAY, or without VQHOST_VERSION (no descriptor); the
// variant that ends the process when called after its state is destroyed, with
// VQHOST_ABORT_AFTER_TEARDOWN.
#include "gateway.h"
#include "host_state.h"
#include "vqhost/reference_host.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#ifndef VQHOST_NO_GATEWAY
extern "C" VQHOST_API std::int32_t vq_call(ObjectHandle target, std::uint32_t code, void* args) {
#ifdef VQHOST_ABORT_AFTER_TEARDOWN
    // As a host that keeps its state in static containers fares when it is called after they are
    // gone, only plainly: the process ends at once, with a word why.
    if (!vqhost::host_alive()) {
        std::fputs("vqsd7: called after its teardown\n", stderr);
        std::abort();
    }
#endif
    return vqhost::receive_call(target, code, args);
}
#endif

#ifdef VQHOST_VERSION
struct HostDescriptor {
    std::uint32_t tag;
    std::uint32_t flags;
    std::int32_t version;
    std::uint32_t padding;
    const char* name;
};
static_assert(offsetof(HostDescriptor, version) == HOST_VERSION_OFFSET);

extern "C" VQHOST_API const HostDescriptor vqmoduleinfo = {
    0x76710000u, 0, static_cast<std::int32_t>(VQHOST_VERSION), 0, "vqsd7 reference host"};
#endif
