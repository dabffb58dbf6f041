// Properties: reading and writing one property of a logger's settings by its row.
#pragma once

#include "properties/property_table.h"
#include "settings/logger_settings.h"

namespace vidiv {

// The value as text in buffer, cut to capacity - 1 units and terminated (capacity >= 1).
void read_property(const LoggerSettings& settings, const PropertyName& property, char16_t* buffer,
                   int capacity);
// The value read from text as the property's kind reads it.
void write_property(LoggerSettings& settings, const PropertyName& property, const char16_t* value);

} // namespace vidiv
