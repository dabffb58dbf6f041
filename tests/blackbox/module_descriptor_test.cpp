// Black-box test of the descriptor's address as the module hands it out, on a POSIX host whose
// framework library is in the process's global symbol scope, as when the host program links it:
// the host library exports a "vqmoduleinfo" of its own, and the module must not hand out that
// one. Windows binds a DLL's own data to the DLL, so the case exists on POSIX only.
#include "support/fresh_process.h"
#include "support/host_fixture.h"
#include "support/module_loader.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include "support/dynamic_library.h"

#include <dlfcn.h>

namespace {

using namespace vidiv::test;

// The host's scope is made global before the module loads, so the test needs a process in which
// the module has not been loaded yet.
using FreshProcessModuleDescriptor = HostTest;

TEST_F(FreshProcessModuleDescriptor, ModuleInfoGivesTheModulesOwnDescriptorBesideAGlobalHost) {
    if (!running_in_fresh_process()) {
        return; // ran in a child process
    }
    const std::string hostPath = bin_path(HOST_FILE_NAME);
    void* globalHost = dlopen(hostPath.c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NOLOAD);
    ASSERT_NE(globalHost, nullptr) << dlerror();
    ASSERT_NE(dlsym(RTLD_DEFAULT, "vqmoduleinfo"), nullptr);

    LoadedModule module;
    ASSERT_TRUE(module.loaded());
    const ModuleInfo* given = nullptr;
    EXPECT_EQ(module.call(0, CALL_MODULE_INFO, &given), 1);
    EXPECT_EQ(given, &module.info());
    module.unload();
    dlclose(globalHost);
}

} // namespace
#endif
