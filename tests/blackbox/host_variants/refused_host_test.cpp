// The loaded module (vidiv.dll / vidiv.so) with a host library that it must refuse: its reports
// fail quietly, and the host hears nothing from it, neither an announcement nor, at unload, a
// notice.
#include "support/fresh_process.h"
#include "support/host_fixture.h"
#include "support/module_loader.h"

#include <array>

namespace {

using namespace vidiv::test;

TEST(FreshProcessModuleHostLink, RefusedHostHearsNothingFromTheModuleEvenAtUnload) {
    if (!running_in_fresh_process()) {
        return;
    }
    ASSERT_TRUE(preload_host("old_version"));
    host_set_echo(false);
    LoadedModule module;
    ASSERT_TRUE(module.loaded());

    // The object test fails, and its report cannot reach the host.
    std::array<char16_t, 8> buffer{};
    ValueQuery query{u"file", buffer.data(), 8, 0};
    EXPECT_EQ(module.call(0, CALL_OBJ_GET, &query), 0);
    module.unload();

    EXPECT_TRUE(host_calls().empty());
}

} // namespace
