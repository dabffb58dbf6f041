// The platform layer: everything the operating system provides, one header a concern, gathered
// here for the callers that use several. Implementations live in win32/ and posix/, one file per
// concern; CMake picks the set. Portable code includes these headers and never tests which system
// it runs on.
#pragma once

// Per-system constants (path separator and root rules, the line end, printf argument types),
// from win32/ or posix/.
#include "platform_traits.h"

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/event_log.h"
#include "platform/file_system.h"
#include "platform/file_turn.h"
#include "platform/fork.h"
#include "platform/ids.h"
#include "platform/library_loading.h"
#include "platform/load_hooks.h"
#include "platform/locale.h"
#include "platform/log_file.h"
#include "platform/sync.h"
#include "platform/waiting.h"
