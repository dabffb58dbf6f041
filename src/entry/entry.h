// The module's face towards the host: the exported descriptor (descriptor.cpp) and the call
// entry it points to (entry.cpp). The host reaches the entry only through the descriptor.
#pragma once

#include "platform/export.h"
#include "vqlog/vqlog.h"

#include <cstdint>

extern "C" {
// The one exported symbol.
VIDIV_EXPORT extern const ModuleInfo vqmoduleinfo;
}

namespace vidiv {

std::int32_t ModuleEntry(ObjectHandle target, std::uint32_t code, void* args, std::uintptr_t extra);

} // namespace vidiv
