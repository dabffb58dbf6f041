// The object frame's settings path: naming an object, which loads its settings, and extending the
// path. The call entry's creation calls setPath; no call code reaches appendSubPath.
#include "module/module_handle.h"

#include "base/text.h"
#include "hostlink/report.h"

#include <cerrno>
#include <cstring>

namespace vidiv {

// The new copy is made before the old path goes, so a text that is the path itself stays
// readable.
bool vqModuleHandle::setPath(const char16_t* text) {
    if (text == nullptr || text[0] == u'\0') {
        text = u"default";
    }
    path = owned_copy(text);
    if (!path) {
        report_error(ENOMEM, nullptr);
        return false;
    }
    return loadSettings();
}

// An object without a path (after a failed allocation) has nothing to extend: the call fails
// and the object stays without a path.
bool vqModuleHandle::appendSubPath(const char16_t* sub) {
    if (sub == nullptr || sub[0] == u'\0') {
        report_error(EINVAL, u"Empty subpath!");
        return false;
    }
    if (!path) {
        report_error(EINVAL, nullptr);
        return false;
    }
    const std::size_t pathLength = text_length(path.get());
    const std::size_t subLength = text_length(sub);
    if (!path.resize(pathLength + subLength + 2)) {
        path.reset();
        report_error(ENOMEM, nullptr);
        return false;
    }
    path[pathLength] = u'/';
    std::memcpy(path.get() + pathLength + 1, sub, (subLength + 1) * sizeof(char16_t));
    return true;
}

} // namespace vidiv
