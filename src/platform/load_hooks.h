// The platform layer: the shared module's load and unload. The loader's hooks
// (<os>/load_hooks.cpp, in the shared module only) run the life cycle that the module hands over
// (life_cycle.cpp); a program that links the layers has no hooks, and the life cycle never runs
// there.
#pragma once

namespace vidiv::platform {

// What the module does when the loader maps it and before the loader unmaps it.
struct ModuleLifeCycle {
    void (*load)();
    void (*unload)();
};

// Hands the life cycle to the loader's hooks; call it once, while the module is being loaded.
// `load` runs once the loader has mapped the module and the life cycle is handed over, whichever
// of the two comes last, so the order of static initialisation against the loader's hook does not
// matter. `unload` runs when the loader unmaps the module, if `load` ran. On Windows the end of the
// process runs no `unload`: its other threads are gone, perhaps holding what the unload would
// release, and the system takes back what the module holds.
void set_module_life_cycle(ModuleLifeCycle lifeCycle);

// For the loader's hooks alone: the module was mapped, and is being unmapped.
void module_mapped();
void module_unmapping();

// Makes `notice` the module's last word to a library it has loaded: called at most once, when
// the module goes, while that library is still whole. POSIX: registered with __cxa_atexit under
// the module's own DSO handle, so that exit() calls it before the static destructors of every
// library loaded before this call (a destructor of the module runs after all of them), and
// dlclose() of the module calls it as well. Windows: called when FreeLibrary detaches the module,
// before the life cycle's `unload`; never at the end of the process, whose loader may have
// detached that library already and forbids calls into other libraries. Call it once.
void at_module_unload(void (*notice)());

} // namespace vidiv::platform
