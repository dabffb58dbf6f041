// Record writing: template expansion (see template.h), reading the template as it goes. The
// record writer expands its templates in their compiled form (compiled_template.h), and this one
// where that form could not be had; both write the same text.
#include "writer/template.h"

#include "writer/template_tokens.h"

namespace vidiv {

using namespace template_tokens;

int expandTemplate(const char16_t* templateText, char16_t* buffer, int capacity,
                   const LogRecord& record, int levelIndex, const LoggerSettings& settings,
                   PackedTime& stamp, bool* wasCut) {
    if (capacity <= 0) {
        if (wasCut != nullptr) {
            *wasCut = *templateText != u'\0';
        }
        return 0;
    }
    bool isCut = false;
    const Output out{buffer, buffer + (capacity - 1)};
    Expansion expansion{record, levelIndex, settings, stamp};
    const char16_t* next = templateText;
    char16_t* at = buffer;
    while (*next != u'\0') {
        if (at == out.end) {
            cut(out);
            isCut = true;
            break;
        }
        const Step step = read_step(next);
        next += step.units;
        if (!step.isToken) {
            *at++ = step.unit;
            continue;
        }
        char16_t* const after = expand_token(step.unit, out, at, expansion);
        if (!advance(at, after, out)) {
            isCut = true;
            break;
        }
    }
    return finish(out, at, isCut, wasCut);
}

} // namespace vidiv
