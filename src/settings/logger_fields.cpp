// Logger settings: keeping the logger's fields (logger_fields.h).
#include "settings/logger_fields.h"

#include "base/memory.h"
#include "base/text.h"
#include "writer/level_names.h"

namespace vidiv {

// The copy is made before the old text goes, so a value that is the field itself stays readable.
void replace_text(char16_t*& field, const char16_t* value) {
    char16_t* copy = value != nullptr && value[0] != u'\0' ? text_duplicate(value) : nullptr;
    vq_free(field);
    field = copy;
}

const char16_t* text_or_empty(const char16_t* field) {
    return field != nullptr ? field : u"";
}

const char16_t* level_name(const libvqLog& logger, int level) {
    const char16_t* name = logger.levels[level];
    return name != nullptr ? name : DEFAULT_LEVEL_NAMES[level];
}

void replace_level_name(libvqLog& logger, int level, const char16_t* name) {
    replace_text(logger.levels[level],
                 name != nullptr && name[0] != u'\0' ? name : DEFAULT_LEVEL_NAMES[level]);
}

std::int32_t clamp_filter(std::int32_t value) {
    return value < 0 ? 0 : value > 9 ? 9 : value;
}

} // namespace vidiv
