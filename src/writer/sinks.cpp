// Record writing: the choice of a sink (sinks.h).
#include "writer/sinks.h"

namespace vidiv {
namespace {

bool is_console(const char16_t* name) {
    return (name[0] == u'c' || name[0] == u'C') && (name[1] == u'o' || name[1] == u'O') &&
           (name[2] == u'n' || name[2] == u'N') && name[3] == u'\0';
}

} // namespace

Sink& LoggerSinks::choose(const char16_t* fileName) {
    if (fileName == nullptr) {
        return eventLog_;
    }
    if (is_console(fileName)) {
        return console_;
    }
    return file_;
}

} // namespace vidiv
