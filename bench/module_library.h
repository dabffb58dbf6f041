// Benchmarks: the built module loaded through the platform's own loader from the directory of
// the built programs, once for the life of the process. Caller: module_logger.cpp.
#pragma once

#include "vqlog/vqlog.h"

#include <string>

namespace bench {

// The module's descriptor, or null with `error` saying why.
const ModuleInfo* load_module(std::string& error);

} // namespace bench
