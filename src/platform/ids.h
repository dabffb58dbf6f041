// The platform layer: process and thread ids (<os>/ids.cpp).
#pragma once

#include <cstdint>

namespace vidiv::platform {

std::uint32_t process_id();
std::uint32_t thread_id();

} // namespace vidiv::platform
