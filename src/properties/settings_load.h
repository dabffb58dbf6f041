// Properties: loading a logger's settings from the host's configuration tree.
#pragma once

#include "settings/logger_settings.h"

namespace vidiv {

// Every row of the property table from its key under `path` (the root when null): a text only
// when the host gives a non-empty one, a number whenever the host answers (with a base prefix
// allowed), otherwise its value for a missing key; every level gets its name or the default one.
void load_settings(LoggerSettings& settings, const char16_t* path);

} // namespace vidiv
