// The number of levels that have names, colours and event types of their own (0 to 9). The
// logger keeps a name for each; the record writer clamps every level into this range.
#pragma once

namespace vidiv {

inline constexpr int LEVEL_COUNT = 10;

} // namespace vidiv
