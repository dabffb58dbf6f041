// The exported descriptor: the module's name, version and the address of its call entry. Its
// declaration in entry.h carries the export mark.
#include "entry/entry.h"

extern "C" {

const ModuleInfo vqmoduleinfo = {
    VQ_MODULE_TAG,
    VQ_MODULE_VERSION,
    VQ_MODULE_NAME,
    u"VQ LOG Library",
    &vidiv::ModuleEntry,
    VQ_MODULE_FLAGS,
    0,
};
}
