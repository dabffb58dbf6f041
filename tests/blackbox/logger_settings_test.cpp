// Black-box tests of the logger's settings in the host's configuration tree: what a new logger
// reads under its name and in which order, the number and template rules of loading, and the
// seventeen writes of a save, through the loaded module and the reference host.
#include "blackbox/logger_fixture.h"
#include "support/module_reports.h"
#include "support/temp_dir.h"

#include <string>
#include <vector>

namespace {

using namespace vidiv::test;

using Keys = std::vector<std::u16string>;
using Writes = std::vector<ConfigWrite>;

// The default template as a save writes it: its lines end as the system's do.
#if defined(_WIN32)
const std::u16string DEFAULT_TEMPLATE = u"$y-$o-$d $h:$m:$s ($l:$L) [$i] {$F:$I:$P} > $M\r\n";
#else
const std::u16string DEFAULT_TEMPLATE = u"$y-$o-$d $h:$m:$s ($l:$L) [$i] {$F:$I:$P} > $M\n";
#endif

// The keys a load reads when no level has an "L" key: each level's two keys in turn.
Keys all_reads(const std::u16string& path) {
    Keys keys;
    for (const char16_t* key : {u"ident", u"file", u"format", u"filter"}) {
        keys.push_back(path + u"/log/" + key);
    }
    for (char16_t level = u'0'; level <= u'9'; ++level) {
        keys.push_back(path + u"/log/levels/L" + level);
        keys.push_back(path + u"/log/levels/" + level);
    }
    for (const char16_t* key : {u"maxfilesize", u"maxfilenum", u"coloring", u"facility"}) {
        keys.push_back(path + u"/log/" + key);
    }
    return keys;
}

// The eighteen writes of a save under root with the given values.
Writes all_writes(const std::u16string& root, const std::vector<std::u16string>& values) {
    const char16_t* suffixes[] = {u"/log/ident",      u"/log/file",      u"/log/format",
                                  u"/log/filter",     u"/log/levels/L0", u"/log/levels/L1",
                                  u"/log/levels/L2",  u"/log/levels/L3", u"/log/levels/L4",
                                  u"/log/levels/L5",  u"/log/levels/L6", u"/log/levels/L7",
                                  u"/log/levels/L8",  u"/log/levels/L9", u"/log/maxfilesize",
                                  u"/log/maxfilenum", u"/log/coloring",  u"/log/facility"};
    Writes writes;
    for (std::size_t at = 0; at < 18; ++at) {
        writes.emplace_back(root + suffixes[at], values[at]);
    }
    return writes;
}

const std::vector<std::u16string> DEFAULT_VALUES = {
    u"",     u"",     DEFAULT_TEMPLATE, u"5",    u"NONE", u"EMER", u"FATA", u"ERRO", u"WARN",
    u"INFO", u"INF2", u"INF3",          u"DBG1", u"DBG2", u"-1",   u"-1",   u"0",    u"user"};

using LoggerSettings = LoggerTest;

TEST_F(LoggerSettings, EmptyTreeGivesTheDefaultsAndASaveWritesThemInOrder) {
    const ObjectHandle logger = create(u"x");
    EXPECT_EQ(config_reads(), all_reads(u"x"));
    host_reset();
    EXPECT_TRUE(save(logger, u"x"));
    EXPECT_EQ(config_writes(), all_writes(u"x", DEFAULT_VALUES));
    EXPECT_EQ(host_config_find(u"x/log/format"), DEFAULT_TEMPLATE);
    EXPECT_EQ(sent_reports(), SentReports{});
}

// Every setting configured, the level names under the "L" keys: the fewest reads, and a save that
// writes back what was loaded.
TEST_F(LoggerSettings, ConfiguredTreeIsLoadedAndSavedBack) {
    const std::vector<std::u16string> values = {
        u"app", u"logs/app.log", u"$M\r\n", u"7",  u"n0", u"n1",   u"n2", u"n3", u"n4",
        u"n5",  u"n6",           u"n7",     u"n8", u"n9", u"4096", u"3",  u"1",  u"local1"};
    for (const ConfigWrite& entry : all_writes(u"cfg/app", values)) {
        host_config_put(entry.first, entry.second);
    }
    const ObjectHandle logger = create(u"cfg/app");
    Keys expected = all_reads(u"cfg/app");
    std::erase_if(expected, [](const std::u16string& key) {
        return key.find(u"/levels/") != std::u16string::npos &&
               key.find(u"/levels/L") == std::u16string::npos;
    });
    EXPECT_EQ(config_reads(), expected);
    EXPECT_EQ(get(logger, u"file"), u"logs/app.log");
    EXPECT_EQ(get(logger, u"levels/6"), u"n6");
    host_reset();
    EXPECT_TRUE(save(logger, u"copy"));
    EXPECT_EQ(config_writes(), all_writes(u"copy", values));
}

// Whatever the host answers, each key is asked once and each level by one or both of its keys.
TEST_F(LoggerSettings, EveryKeyIsReadWhenTheHostDeclines) {
    host_config_put(u"d/log/levels/L3", u"x");
    host_answer(CALL_CFG_GET, 0);
    const ObjectHandle logger = create(u"d");
    EXPECT_EQ(config_reads(), all_reads(u"d"));
    EXPECT_EQ(get(logger, u"levels/3"), u"ERRO");
    EXPECT_EQ(get(logger, u"filter"), u"5");
    host_reset();
    host_answer(CALL_CFG_SET, 0);
    EXPECT_TRUE(save(logger, u"d"));
    EXPECT_EQ(config_writes(), all_writes(u"d", DEFAULT_VALUES));
}

struct LoadCase {
    const char16_t* key;        // under "n/log/"
    const char16_t* configured; // null: the key is absent
    const char16_t* property;
    const char16_t* loaded;
};

// Loaded numbers take a base prefix and saturate; only the filter is clamped. A number key read
// with any value counts as read, an absent one gives the default.
TEST_F(LoggerSettings, NumbersAreLoadedWithTheirBasePrefix) {
    const LoadCase cases[] = {
        {u"filter", u"0x7", u"filter", u"7"},
        {u"filter", u"12", u"filter", u"9"},
        {u"filter", u"-1", u"filter", u"0"},
        {u"filter", u"", u"filter", u"0"},
        {u"filter", u"010", u"filter", u"8"},
        {u"filter", u"0X1F", u"filter", u"9"},
        {u"filter", nullptr, u"filter", u"5"},
        {u"maxfilesize", u"0x100000", u"maxfilesize", u"1048576"},
        {u"maxfilesize", u"0x100", u"maxfilesize", u"256"},
        {u"maxfilesize", u"010", u"maxfilesize", u"8"},
        {u"maxfilesize", u"08", u"maxfilesize", u"0"},
        {u"maxfilesize", u"0xFFFFFFFF", u"maxfilesize", u"2147483647"},
        {u"maxfilesize", u"-0x80000001", u"maxfilesize", u"-2147483648"},
        {u"maxfilesize", u"7x", u"maxfilesize", u"7"},
        {u"maxfilesize", u"0x", u"maxfilesize", u"0"},
        {u"maxfilesize", u"0xg", u"maxfilesize", u"0"},
        {u"maxfilesize", u" -12", u"maxfilesize", u"-12"},
        {u"maxfilesize", u"abc", u"maxfilesize", u"0"},
        {u"maxfilesize", u"", u"maxfilesize", u"0"},
        {u"maxfilesize", nullptr, u"maxfilesize", u"-1"},
        {u"maxfilenum", u"0x10", u"maxfilenum", u"16"},
        {u"maxfilenum", u"-3", u"maxfilenum", u"-3"},
        {u"maxfilenum", nullptr, u"maxfilenum", u"-1"},
        {u"coloring", u"0x2", u"coloring", u"1"},
        {u"coloring", u"0", u"coloring", u"0"},
        {u"coloring", u"no", u"coloring", u"0"},
        {u"coloring", nullptr, u"coloring", u"0"},
        {u"facility", u"LOCAL3", u"facility", u"local3"},
        {u"facility", u"kern", u"facility", u"user"},
        {u"facility", u"", u"facility", u"user"},
        {u"facility", nullptr, u"facility", u"user"},
    };
    for (const LoadCase& test : cases) {
        host_reset();
        if (test.configured != nullptr) {
            host_config_put(std::u16string(u"n/log/") + test.key, test.configured);
        }
        const ObjectHandle logger = create(u"n");
        EXPECT_EQ(get(logger, test.property), test.loaded)
            << u8(test.key) << "=" << (test.configured ? u8(test.configured) : "(absent)");
    }
}

struct LevelCase {
    const char16_t* withL; // 'n/log/levels/L2'; null: absent
    const char16_t* bare;  // 'n/log/levels/2'; null: absent
    const char16_t* loaded;
};

TEST_F(LoggerSettings, LevelNamesComeFromTheLKeyThenTheBareKeyThenTheDefault) {
    const LevelCase cases[] = {
        {u"Fatal", u"fatal", u"Fatal"}, {nullptr, u"fatal", u"fatal"},
        {u"", u"fatal", u"fatal"},      {u"", u"", u"FATA"},
        {nullptr, nullptr, u"FATA"},    {u"Fatal", nullptr, u"Fatal"},
    };
    for (const LevelCase& test : cases) {
        host_reset();
        if (test.withL != nullptr) {
            host_config_put(u"n/log/levels/L2", test.withL);
        }
        if (test.bare != nullptr) {
            host_config_put(u"n/log/levels/2", test.bare);
        }
        const ObjectHandle logger = create(u"n");
        EXPECT_EQ(get(logger, u"levels/2"), test.loaded);
        EXPECT_EQ(get(logger, u"levels/3"), u"ERRO");
    }
}

// Texts longer than the value buffer arrive cut to 511 characters; an empty text is not read.
TEST_F(LoggerSettings, TextsAreLoadedUpTo511Characters) {
    host_config_put(u"n/log/ident", std::u16string(600, u'i'));
    host_config_put(u"n/log/file", u"");
    const ObjectHandle logger = create(u"n");
    EXPECT_EQ(get(logger, u"ident", 1000), std::u16string(511, u'i'));
    EXPECT_EQ(get(logger, u"file"), u"");
}

struct EscapeCase {
    const char16_t* configured;
    const char16_t* loaded;
};

TEST_F(LoggerSettings, LoadedTemplatesHaveTheirEscapesProcessed) {
    const EscapeCase cases[] = {
        {u"$M\\n", u"$M\n"},
        {u"\\r\\n\\t", u"\r\n\t"},
        {u"a\\\\b", u"a\\b"},
        {u"\\$M", u"$M"},
        {u"\\N\\R\\T", u"NRT"},
        {u"abc\\", u"abc"},
        {u"x\\\\\\", u"x\\"},
        {u"\\\\\\\\", u"\\\\"},
        {u"\\\u00e9\\\U0001F600", u"\u00e9\U0001F600"},
        {u"kept\r\n", u"kept\r\n"},
        // Nothing left: the template is absent, and the default is used and saved.
        {u"\\", u""},
    };
    for (const EscapeCase& test : cases) {
        host_reset();
        host_config_put(u"n/log/format", test.configured);
        const ObjectHandle logger = create(u"n");
        EXPECT_EQ(get(logger, u"format"), test.loaded) << u8(test.configured);
    }
    host_reset();
    host_config_put(u"n/log/format", u"\\");
    EXPECT_TRUE(save(create(u"n"), u"n"));
    EXPECT_EQ(host_config_find(u"n/log/format"), DEFAULT_TEMPLATE);
}

// Saving doubles each backslash of the template, so that loading gives it back as it was.
TEST_F(LoggerSettings, SavedTemplatesLoadBackAsTheyWere) {
    const char16_t* templates[] = {
        u"a\\b", u"\\n is not a line feed", u"C:\\logs\\$d\r\n", u"\\", u"end\\",
        u"\\\\", u"$M\n\t\u00e9",           u"\\\\\\t",
    };
    for (const char16_t* text : templates) {
        host_reset();
        const ObjectHandle original = create(u"rt");
        ASSERT_TRUE(set(original, u"format", text));
        ASSERT_TRUE(save(original, u"rt"));
        EXPECT_EQ(get(create(u"rt"), u"format"), text) << u8(text);
    }
}

// The root is cut to 511 characters, and the suffix to what is left of them.
TEST_F(LoggerSettings, LongRootsAreCutTo511Characters) {
    const ObjectHandle logger = create(u"n");
    for (std::size_t length : {300u, 495u, 511u, 600u}) {
        host_reset();
        const std::u16string root(length, u'r');
        ASSERT_TRUE(save(logger, root.c_str()));
        const Writes writes = config_writes();
        ASSERT_EQ(writes.size(), 18u) << length;
        const std::u16string cut = root.substr(0, 511);
        for (std::size_t at = 0; at < 18; ++at) {
            const std::u16string whole = all_writes(cut, DEFAULT_VALUES)[at].first;
            EXPECT_EQ(writes[at].first, whole.substr(0, 511)) << length << " key " << at;
            EXPECT_EQ(writes[at].second, DEFAULT_VALUES[at]) << length << " key " << at;
        }
    }
}

TEST_F(LoggerSettings, SaveWithoutARootWritesTheBareKeys) {
    const ObjectHandle logger = create(u"n");
    host_reset();
    EXPECT_TRUE(save(logger, nullptr));
    EXPECT_EQ(config_writes(), all_writes(u"", DEFAULT_VALUES));
    host_reset();
    const vq_wchar* root = u"by-path";
    EXPECT_EQ(module.call(logger, CALL_OBJ_SAVE_PATH, &root), 1);
    EXPECT_EQ(config_writes(), all_writes(u"by-path", DEFAULT_VALUES));
}

// A key path of 128 characters or more is built on the heap; the keys are the same.
TEST_F(LoggerSettings, LongSettingsPathsAreRead) {
    const std::u16string path(300, u'p');
    host_config_put(path + u"/log/ident", u"long");
    const ObjectHandle logger = create(path.c_str());
    EXPECT_EQ(config_reads(), all_reads(path));
    EXPECT_EQ(get(logger, u"ident"), u"long");
    EXPECT_EQ(sent_reports(), SentReports{});
}

// The reference host's file keeps every value that a save writes, so a logger made from the
// loaded file has the settings of the one that was saved.
TEST_F(LoggerSettings, SettingsSurviveTheHostsConfigurationFile) {
    const std::pair<const char16_t*, std::u16string> values[] = {
        {u"ident", u"tab\there \u00e9\U0001F600 back\\slash = #"},
        {u"file", std::u16string(511, u'f')},
        {u"format", u"\\n is no line feed, this is:\r\n"},
        {u"levels/L3", u"line\nfeed\rreturn"},
        {u"filter", u"8"},
        {u"maxfilesize", u"-7"},
        {u"maxfilenum", u"12"},
        {u"coloring", u"1"},
        {u"facility", u"local5"},
    };
    const ObjectHandle original = create(u"app");
    for (const auto& [name, value] : values) {
        ASSERT_TRUE(set(original, name, value.c_str())) << u8(name);
    }
    ASSERT_TRUE(save(original, u"app"));
    vidiv::test::TempDir directory;
    const std::string file = u8(directory.join(u"app.cfg"));
    ASSERT_TRUE(host_config_save(file)) << host_config_error();

    host_reset();
    ASSERT_TRUE(host_config_load(file)) << host_config_error();
    const ObjectHandle loaded = create(u"app");
    for (const auto& [name, value] : values) {
        EXPECT_EQ(get(loaded, name, 1000), value) << u8(name);
    }
}

} // namespace
