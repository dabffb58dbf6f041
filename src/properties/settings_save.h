// Properties: saving a logger's settings into the host's configuration tree.
#pragma once

#include "settings/logger_settings.h"

namespace vidiv {

// Every row of the property table under root + "/" + its key (a null root is the empty one),
// texts as held (the empty text for an absent one), numbers in decimal, the template with its
// escapes (the default one when the logger has none), each level's name under its "L" key. The
// host's answers do not matter: every key is written.
void save_settings(const LoggerSettings& settings, const char16_t* root);

} // namespace vidiv
