// Record writing: expansion of a line or file-name template of "$" tokens for one record, twice
// per record (line, then file name) with one shared time stamp.
#pragma once

#include "settings/logger_settings.h"
#include "vqlog/vqlog.h"
#include "writer/packed_time.h"

namespace vidiv {

// Writes the expansion into buffer, cut to capacity - 1 characters and terminated, with index
// capacity - 1 also NUL. levelIndex is the record's level clamped to 0 to 9 (levelIndex()).
// The first date or time token of a record reads the clock into stamp (which the writer sets to
// PACKED_TIME_UNSET per record); later ones, also of the record's other expansion, reuse it.
// "$M" reads a copy of the record's argument list, so every expansion reads the same values.
// Returns the length of the text written, so that no caller measures it again, and sets *wasCut,
// when given, to whether the expansion had to be cut. Allocates nothing.
int expandTemplate(const char16_t* templateText, char16_t* buffer, int capacity,
                   const LogRecord& record, int levelIndex, const LoggerSettings& settings,
                   PackedTime& stamp, bool* wasCut = nullptr);

} // namespace vidiv
