// Tests of the reference host's configuration file (host/src/config_file.cpp) through its test
// API: a tree survives a save and a load, and a load replaces the tree or, failing, keeps it.
#include "support/host_fixture.h"
#include "support/temp_dir.h"

namespace {

using namespace vidiv::test;

class HostConfigFileTest : public HostTest {
protected:
    std::string path(std::u16string_view name) const { return u8(directory.join(name)); }

    TempDir directory;
};

TEST_F(HostConfigFileTest, TreeSurvivesASaveAndALoadWithEscapesAndNonAsciiText) {
    const std::u16string trickyKey = u"default/a=b\\c";
    const std::u16string trickyValue = u"line one\r\nx=y \\ \u00e9\u20ac\U0001F600";
    host_config_put(trickyKey, trickyValue);
    host_config_put(u"default/log/file", u"");
    ASSERT_TRUE(host_config_save(path(u"tree.txt")));

    host_reset();
    ASSERT_TRUE(host_config_load(path(u"tree.txt")));
    EXPECT_EQ(host_config_find(trickyKey), trickyValue);
    EXPECT_EQ(host_config_find(u"default/log/file"), u"");
}

TEST_F(HostConfigFileTest, LoadReplacesTheTreeAndAFailedLoadLeavesItAlone) {
    directory.write_file(u"good.txt", "default/log/filter=7\r\n\nother\\=key=a=b\n");
    directory.write_file(u"no_separator.txt", "default/log/filter=7\njust a line\n");
    directory.write_file(u"bad_utf8.txt", "default/log/ident=\xC3\x28\n");
    host_config_put(u"stale", u"1");

    ASSERT_TRUE(host_config_load(path(u"good.txt")));
    EXPECT_EQ(host_config_find(u"stale"), std::nullopt);
    EXPECT_EQ(host_config_find(u"default/log/filter"), u"7");
    EXPECT_EQ(host_config_find(u"other=key"), u"a=b");

    for (const char16_t* name : {u"no_separator.txt", u"bad_utf8.txt", u"absent.txt"}) {
        EXPECT_FALSE(host_config_load(path(name))) << u8(name);
        EXPECT_EQ(host_config_find(u"default/log/filter"), u"7") << u8(name);
    }
}

} // namespace
