// Settings: the levels that have names, colours and event types of their own (0 to 9), their
// default names, and the clamp that turns any level into an index of the per-level tables.
#pragma once

#include "vqlog/vqlog.h"

namespace vidiv {

inline constexpr int LEVEL_COUNT = 10;

// "NONE" to "DBG2" for levels 0 to 9: the name of a level that no setting names.
extern const char16_t* const DEFAULT_LEVEL_NAMES[LEVEL_COUNT];

// The level clamped to 0 to 9; the level itself stays unclamped for the filter and "$l".
constexpr int levelIndex(LogLevel level) {
    return level < 0 ? 0 : level >= LEVEL_COUNT ? LEVEL_COUNT - 1 : level;
}

} // namespace vidiv
