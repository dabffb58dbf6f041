// Properties: the escapes of a stored line template (template_escapes.h).
#include "properties/template_escapes.h"

namespace vidiv {

void process_template_escapes(char16_t* text) {
    char16_t* out = text;
    for (const char16_t* at = text; *at != u'\0'; ++at) {
        if (*at != u'\\') {
            *out++ = *at;
            continue;
        }
        // A backslash at the very end is dropped and ends the template.
        const char16_t escaped = *++at;
        if (escaped == u'\0') {
            break;
        }
        *out++ = escaped == u'n'   ? u'\n'
                 : escaped == u'r' ? u'\r'
                 : escaped == u't' ? u'\t'
                                   : escaped;
    }
    *out = u'\0';
}

std::size_t escaped_template_length(const char16_t* text) {
    std::size_t length = 0;
    for (; *text != u'\0'; ++text) {
        length += *text == u'\\' ? 2 : 1;
    }
    return length;
}

void escape_template(const char16_t* text, char16_t* out) {
    for (; *text != u'\0'; ++text) {
        if (*text == u'\\') {
            *out++ = u'\\';
        }
        *out++ = *text;
    }
    *out = u'\0';
}

} // namespace vidiv
