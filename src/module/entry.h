// The module's face towards the host: the exported descriptor and the call entry it points to.
#pragma once

#include "vqlog/vqlog.h"

extern "C" {
// The one exported symbol.
extern const ModuleInfo vqmoduleinfo;
}

namespace vidiv {

std::int32_t ModuleEntry(ObjectHandle target, std::uint32_t code, void* args,
                         std::uintptr_t extra);

} // namespace vidiv
