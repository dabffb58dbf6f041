// The process-wide link to the host framework library and the one road into its gateway.
#pragma once

#include "vqlog/vqlog.h"

#include <cstdint>

namespace vidiv {

// Links the host library on first need: load, find "vq_call", check the version, announce.
// True when linked. Safe when several threads make the first call at once; the announcement is
// the host's first call, and a host that calls back into the module while it is being announced
// is served on that thread.
bool host_link();
// Calls the gateway, linking first; answers the error-text queries itself when the host cannot
// be linked, and fails every other code with errno EINVAL and 0.
std::int32_t host_call(ObjectHandle target, std::uint32_t code, void* args);
// Sends the unload notice when the module has linked; sends nothing otherwise.
void send_unload_notice();
// For fork(): holds the link's lock, so that no link is half made in a child, and lets it go in
// the parent and in the child alike.
void host_link_hold();
void host_link_release();
// Runs `action` once, right after the first successful link has been announced, on the thread
// that linked and before any other thread sees the link. Set it before any call can link.
void set_link_action(void (*action)());

} // namespace vidiv
