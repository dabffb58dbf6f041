// Black-box test of the system log's socket over the module's life (POSIX): the one socket that
// loggers without a file share goes with the module's unload, so a host that loads and unloads
// the module again and again keeps no descriptor of it.
#include "support/host_fixture.h"
#include "support/module_loader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <iterator>

namespace {

using namespace vidiv::test;

#if !defined(_WIN32)

std::ptrdiff_t open_descriptors() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator());
}

using SystemLogUnload = HostTest;

TEST_F(SystemLogUnload, TheSocketGoesWithTheModule) {
    const std::ptrdiff_t before = open_descriptors();
    for (int load = 0; load < 3; ++load) {
        LoadedModule module;
        ASSERT_TRUE(module.loaded());
        ObjCreateArgs created{};
        created.name = u"no file";
        ASSERT_EQ(module.call(0, CALL_OBJ_CREATE, &created), 1);
        ValueAssign noFile{u"file", u""};
        ASSERT_EQ(module.call(created.handle, CALL_OBJ_SET, &noFile), 1);
        EXPECT_EQ(module.log(created.handle, 5, u"through the socket"), 1);
        EXPECT_GT(open_descriptors(), before);
        module.call(0, CALL_OBJ_DESTROY, &created.handle);
    }
    EXPECT_EQ(open_descriptors(), before);
}

#endif

} // namespace
