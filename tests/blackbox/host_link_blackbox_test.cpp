// Black-box tests of the module's host link through the loaded module: the link on the first
// report, the one announcement ahead of it, and the unload notice from the platform's unload
// hook, sent by a module that linked and never by one that did not.
#include "support/host_fixture.h"
#include "support/module_loader.h"

#include <array>
#include <vector>

namespace {

using namespace vidiv::test;

class HostLinkBlackBoxTest : public HostTest {
protected:
    // An object call on target 0 fails the object test, which the entry reports to the host.
    void makeTheModuleReport() {
        std::array<char16_t, 8> buffer{};
        ValueQuery query{u"file", buffer.data(), 8, 0};
        EXPECT_EQ(module.call(0, CALL_OBJ_GET, &query), 0);
    }

    LoadedModule module;
};

TEST_F(HostLinkBlackBoxTest, FirstReportLinksAndUnloadSendsTheNoticeLast) {
    ASSERT_TRUE(module.loaded());
    makeTheModuleReport();
    makeTheModuleReport();
    module.unload();

    std::vector<HostCall> calls = host_calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].code, CALL_HOST_ANNOUNCE);
    EXPECT_EQ(calls[0].announcedVersion, 0x07020A01u);
    EXPECT_EQ(calls[1].code, CALL_HOST_REPORT);
    EXPECT_EQ(to_u16(calls[1].text), u"[vqmodule] (!obj)") << u8(to_u16(calls[1].text));
    EXPECT_EQ(calls[2].code, CALL_HOST_REPORT);
    EXPECT_EQ(calls[3].code, CALL_MODULE_UNLOAD);
    EXPECT_EQ(calls[3].target, 0u);
}

TEST_F(HostLinkBlackBoxTest, ModuleThatNeverCalledTheHostUnloadsWithoutLinking) {
    ASSERT_TRUE(module.loaded());
    module.unload();

    EXPECT_TRUE(host_calls().empty());
}

} // namespace
