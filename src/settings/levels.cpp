// Settings: the default level names (levels.h).
#include "settings/levels.h"

namespace vidiv {

const char16_t* const DEFAULT_LEVEL_NAMES[LEVEL_COUNT] = {
    u"NONE", u"EMER", u"FATA", u"ERRO", u"WARN", u"INFO", u"INF2", u"INF3", u"DBG1", u"DBG2",
};

} // namespace vidiv
