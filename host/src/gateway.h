// The reference host's gateway: what it does with each call that a module sends. Exported as
// "vq_call" by exports.cpp.
#pragma once

#include "vqlog/vqlog.h"

#include <cstdint>

namespace vqhost {

std::int32_t receive_call(ObjectHandle target, std::uint32_t code, void* args);

} // namespace vqhost
