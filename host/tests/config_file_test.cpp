// Tests of the reference host's configuration file (host/src/config_file.cpp, config_text.cpp),
// which the command-line host and the settings tests use to seed and inspect the host's tree:
// every tree comes back exactly, and a malformed file is refused with its name and line.
#include "support/host_fixture.h"
#include "support/temp_dir.h"

#include <map>
#include <string>
#include <utility>

namespace {

using namespace vidiv::test;

class HostConfigFileTest : public HostTest {
protected:
    std::string path(std::u16string_view name) const { return u8(directory.join(name)); }
    std::string fileText(const std::string& name) const { return directory.files().at(name); }

    TempDir directory;
};

// Keys and values as the module may write them: control characters, the file's own escape and
// comment characters, text beyond ASCII, unpaired surrogates and a value of 511 characters.
TEST_F(HostConfigFileTest, EveryTreeSurvivesASaveAndALoad) {
    const std::map<std::u16string, std::u16string> tree = {
        {u"default/log/format", u"$y-$o-$d $h:$m:$s ($l:$L) [$i] {$F:$I:$P} > $M\r\n"},
        {u"lines", u"one\rtwo\nthree\r\n"},
        {u"tab", u"\tin\tbetween\t"},
        {u"backslashes", u"\\ \\\\ \\n \\u0041 end\\"},
        {u"a=b\\c", u"x=y"},
        {u"#not a comment", u"#value"},
        {u"key#", u""},
        {u"blanks ", u"  both ends  "},
        {u"non-ascii \u00e9", u"\u00e9\u20ac\U0001F600"},
        {u"surrogates", u"\xD800 high \xDC00 low \xDBFF"},
        {u"\xDFFF", u"lone low key"},
        {u"long", std::u16string(511, u'v')},
    };
    for (const auto& [key, value] : tree) {
        host_config_put(key, value);
    }
    ASSERT_TRUE(host_config_save(path(u"tree.txt"))) << host_config_error();
    EXPECT_EQ(host_config_error(), "");

    host_reset();
    ASSERT_TRUE(host_config_load(path(u"tree.txt"))) << host_config_error();
    for (const auto& [key, value] : tree) {
        EXPECT_EQ(host_config_find(key), value) << u8(key);
    }
}

// The first key of a file that began with U+FEFF read as a byte order mark and lost it (found
// by fuzz/host_config_fuzz.cpp).
TEST_F(HostConfigFileTest, KeyThatBeginsWithAByteOrderMarkKeepsItAtTheStartOfTheFile) {
    host_config_put(u"\uFEFFkey", u"\uFEFFvalue");
    ASSERT_TRUE(host_config_save(path(u"tree.txt")));
    EXPECT_EQ(fileText("tree.txt"), "\\uFEFFkey=\xEF\xBB\xBFvalue\n");

    host_reset();
    ASSERT_TRUE(host_config_load(path(u"tree.txt"))) << host_config_error();
    EXPECT_EQ(host_config_find(u"\uFEFFkey"), u"\uFEFFvalue");
    EXPECT_EQ(host_config_find(u"key"), std::nullopt);
}

TEST_F(HostConfigFileTest, SavedFileHasOneEscapedLinePerKey) {
    host_config_put(u"x/log/ident", u"app");
    host_config_put(u"x/log/format", u"a\\b\r\n");
    host_config_put(u"#x=y", u"\xD800=");
    ASSERT_TRUE(host_config_save(path(u"tree.txt")));
    EXPECT_EQ(fileText("tree.txt"), "\\#x\\=y=\\uD800=\n"
                                    "x/log/format=a\\\\b\\r\\n\n"
                                    "x/log/ident=app\n");
}

// What a person writes by hand: a byte order mark, comments, blank lines, CR LF, the tab escape.
TEST_F(HostConfigFileTest, HandWrittenFilesAreRead) {
    directory.writeFile(u"hand.txt", "\xEF\xBB\xBF# settings of the demo\r\n"
                                     "\r\n"
                                     "demo/log/file=logs/app.log\r\n"
                                     "demo/log/format=$M\\t\\u00e9\\n\n"
                                     "other\\=key=a=b");
    ASSERT_TRUE(host_config_load(path(u"hand.txt"))) << host_config_error();
    EXPECT_EQ(host_config_find(u"demo/log/file"), u"logs/app.log");
    EXPECT_EQ(host_config_find(u"demo/log/format"), u"$M\t\u00e9\n");
    EXPECT_EQ(host_config_find(u"other=key"), u"a=b");
    EXPECT_EQ(host_config_find(u"# settings of the demo"), std::nullopt);
}

struct MalformedCase {
    std::string content;
    const char* where; // after the file's path
};

// The message names the file and the line; the tree keeps what it held.
TEST_F(HostConfigFileTest, MalformedFilesAreRefusedWithFileAndLine) {
    const MalformedCase cases[] = {
        {"a=1\njust a line\n", ":2: no \"=\" between key and value"},
        {"a=1\n\n# note\n=value\n", ":4: the key is empty"},
        {"a=1\r\nb=2\r\na=3\r\n", ":3: the key \"a\" was given on line 1 already"},
        {"file=c:\\logs\\app.log\n", ":1: unknown escape \"\\l\" (write a backslash as \"\\\\\")"},
        {"a=1\nb=ends in \\\n", ":2: a \"\\\" ends the line (write a backslash as \"\\\\\")"},
        {"a=\\u12\n", ":1: \"\\u\" without four hexadecimal digits"},
        {"a=\\u12G4\n", ":1: \"\\u\" without four hexadecimal digits"},
        {"a=1\nb=\xC3\x28\n", ":2: not UTF-8 at byte 3"},
        {"a=\xED\xA0\x80\n", ":1: not UTF-8 at byte 3"},
        {"a=\xEF\xBB\xBF\nb\n", ":2: no \"=\" between key and value"},
        {std::string("a=1\nb=x\0y\n", 10), ":2: a NUL byte at byte 4"},
    };
    host_config_put(u"kept", u"1");
    for (const MalformedCase& test : cases) {
        directory.writeFile(u"bad.txt", test.content);
        EXPECT_FALSE(host_config_load(path(u"bad.txt"))) << test.where;
        EXPECT_EQ(host_config_error(), path(u"bad.txt") + test.where);
        EXPECT_EQ(host_config_find(u"kept"), u"1") << test.where;
    }
}

TEST_F(HostConfigFileTest, FilesThatCannotBeOpenedAreNamed) {
    const std::string absent = path(u"absent.txt");
    EXPECT_FALSE(host_config_load(absent));
    EXPECT_EQ(host_config_error().rfind(absent + ": cannot be opened (", 0), 0u)
        << host_config_error();

    const std::string noDirectory = path(u"missing/tree.txt");
    EXPECT_FALSE(host_config_save(noDirectory));
    EXPECT_EQ(host_config_error().rfind(noDirectory + ": cannot be written (", 0), 0u)
        << host_config_error();

    ASSERT_TRUE(host_config_save(path(u"tree.txt")));
    EXPECT_EQ(host_config_error(), "");
}

} // namespace
