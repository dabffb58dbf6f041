// The module's life cycle as the loader's hooks run it (load_hooks.h). The life cycle is handed
// over from a static initialiser of the module and the hook fires from the loader; the order of
// the two differs between systems and linkers, so whichever comes second runs the load.
#include "platform/load_hooks.h"

#include <atomic>

namespace vidiv::platform {
namespace {

constexpr unsigned HANDED_OVER = 1;
constexpr unsigned MAPPED = 2;
constexpr unsigned LOADED = HANDED_OVER | MAPPED;

constinit ModuleLifeCycle handedOver{nullptr, nullptr};
constinit std::atomic<unsigned> stage{0};

// Of two steps that come in either order, the one that completes the pair runs the load.
void reach(unsigned step) {
    const unsigned before = stage.fetch_or(step, std::memory_order_acq_rel);
    if (before != LOADED && (before | step) == LOADED) {
        handedOver.load();
    }
}

} // namespace

void set_module_life_cycle(ModuleLifeCycle lifeCycle) {
    handedOver = lifeCycle;
    reach(HANDED_OVER);
}

void module_mapped() {
    reach(MAPPED);
}

void module_unmapping() {
    if (stage.load(std::memory_order_acquire) == LOADED) {
        handedOver.unload();
    }
}

} // namespace vidiv::platform
