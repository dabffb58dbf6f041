// Properties: a copy of a logger's settings, so that they can be used after the lock that
// guards them is released.
#pragma once

#include "settings/logger_settings.h"

namespace vidiv {

// Every field of `from` into `to`. False (errno ENOMEM) when a text could not be copied; `to` is
// then incomplete.
bool copy_settings(const LoggerSettings& from, LoggerSettings& to);

} // namespace vidiv
