// Record writing: the event-log sink and the name of the module's event source. The record
// writer (record_writer.cpp) writes to it and opens and closes the source.
#pragma once

#include "module/level_count.h"

#include <cstdint>

namespace vidiv {

class libvqLog;
struct DueReport;

inline constexpr char16_t EVENT_SOURCE_NAME[] = u"VQ log";

// The event id of each level index: the message-table text that frames the line.
extern const std::uint32_t eventIdByLevel[LEVEL_COUNT];

// One entry with the logger's line. False with code 0x1000 due while no source is open.
bool write_to_event_log(const libvqLog& logger, int levelIndex, DueReport& due);

} // namespace vidiv
