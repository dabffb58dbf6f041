// The platform layer: loading a dynamic library and finding its symbols (<os>/library_loading.cpp).
#pragma once

namespace vidiv::platform {

using LibraryHandle = void*;

// The host framework library's plain file name, loaded with the platform's search order.
const char* host_library_file_name();
LibraryHandle library_load(const char* fileName);
void* library_symbol(LibraryHandle library, const char* name);
void library_release(LibraryHandle library);

} // namespace vidiv::platform
