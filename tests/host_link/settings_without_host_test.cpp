// The loaded module's loggers when the host library cannot be linked: creation still succeeds with
// the defaults, saves and property calls answer as usual, and the host hears nothing.
#include "support/fresh_process.h"
#include "support/host_fixture.h"
#include "support/module_loader.h"

#include <string>

namespace {

using namespace vidiv::test;

// A child process loads a host whose version is refused, so a logger is created, read, saved,
// changed and destroyed without a link. The host's stored filter and its list of calls serve as
// the witnesses: the logger must neither pick up the one nor add to the other.
TEST(FreshProcessSettingsWithoutHost, LoggerHasItsDefaultsAndSavesWithoutAWord) {
    if (!running_in_fresh_process()) {
        return;
    }
    ASSERT_TRUE(preload_host("old_version"));
    host_set_echo(false);
    // Differs from the default of 5 expected below, so a logger that did read the host's settings
    // would fail the loop.
    host_config_put(u"app/log/filter", u"7");
    LoadedModule module;
    ASSERT_TRUE(module.loaded());

    ObjCreateArgs record{};
    record.name = u"app";
    ASSERT_EQ(module.call(0, CALL_OBJ_CREATE, &record), 1);
    ASSERT_NE(record.handle, 0u);
    const std::pair<const char16_t*, std::u16string> defaults[] = {
        {u"ident", u""},        {u"file", u""},         {u"format", u""},
        {u"filter", u"5"},      {u"levels/2", u"FATA"}, {u"maxfilesize", u"-1"},
        {u"maxfilenum", u"-1"}, {u"coloring", u"0"},
    };
    for (const auto& [name, value] : defaults) {
        char16_t buffer[16] = {};
        ValueQuery query{name, buffer, 16, 0};
        EXPECT_EQ(module.call(record.handle, CALL_OBJ_GET, &query), 1) << u8(name);
        EXPECT_EQ(std::u16string(buffer), value) << u8(name);
    }
    SaveArgs save{u"app", 0, 0};
    EXPECT_EQ(module.call(record.handle, CALL_OBJ_SAVE, &save), 1);
    ValueAssign unknown{u"nosuch", u"1"};
    EXPECT_EQ(module.call(record.handle, CALL_OBJ_SET, &unknown), 0);
    EXPECT_EQ(module.call(0, CALL_OBJ_DESTROY, &record.handle), 1);
    module.unload();

    // Checked after the unload, so that a call made by the destroy or by the unload itself would
    // show up too.
    EXPECT_TRUE(host_calls().empty());
    EXPECT_EQ(host_config_find(u"app/log/ident"), std::nullopt);
}

} // namespace
