// vqlog on POSIX: which standard streams were closed when the program started (their
// descriptors now hold /dev/null). Set by process.cpp, read by streams.cpp.
#pragma once

namespace vqlog::sys {

// descriptor is 0, 1 or 2.
bool stream_closed_at_start(int descriptor);

} // namespace vqlog::sys
