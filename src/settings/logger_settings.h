// Settings: the settings of a logger, what its properties read and write, what its configuration
// keys load and save, and what its record writer reads for each record. Texts are owned and never
// empty: an absent text is null. The initial values are the defaults, written only here: a new
// logger starts with them, and a load that finds no key for a number sets it to its initial value.
#pragma once

#include "base/owned.h"
#include "platform/platform.h"
#include "settings/levels.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace vidiv {

// A terminated text made at compile time of a text and an ending, both terminated arrays.
template <std::size_t TextSize, std::size_t EndSize> struct JoinedText {
    char16_t units[TextSize + EndSize - 1] = {};

    constexpr JoinedText(const char16_t (&text)[TextSize], const char16_t (&end)[EndSize]) {
        std::copy_n(text, TextSize - 1, units);
        std::copy_n(end, EndSize, units + TextSize - 1);
    }
};

inline constexpr JoinedText DEFAULT_LINE_TEMPLATE_UNITS{
    u"$y-$o-$d $h:$m:$s ($l:$L) [$i] {$F:$I:$P} > $M", platform::LINE_END};

// The line template of a logger that has none of its own; its lines end as the system's do.
inline constexpr const char16_t* DEFAULT_LINE_TEMPLATE = DEFAULT_LINE_TEMPLATE_UNITS.units;

struct LoggerSettings {
    OwnedText ident;
    // The file-name template; absent selects the event log.
    OwnedText file;
    // The line template; absent selects DEFAULT_LINE_TEMPLATE.
    OwnedText format;
    std::int32_t filter = 5;
    OwnedText levels[LEVEL_COUNT];
    std::int32_t maxfilesize = -1;
    std::int32_t maxfilenum = -1;
    bool coloring = false;
    // The system log's facility code (POSIX): user.
    std::int32_t facility = platform::SYSLOG_FACILITY_USER;

    // The name of level index 0 to 9: the logger's own, or the default one when its copy could
    // not be allocated.
    const char16_t* levelName(int index) const {
        const char16_t* name = levels[index].get();
        return name != nullptr ? name : DEFAULT_LEVEL_NAMES[index];
    }
};

} // namespace vidiv
