// Black-box tests of bad input through the entry of the loaded module, as one table: targets that
// are no object, null and empty texts in every field, a format of 1 MB, texts of 100,000
// characters, unpaired surrogates, narrow text that the locale cannot convert, conversions
// without an argument list, levels at the 32-bit limits and unknown codes. Each is answered with
// its documented result and reports, and the logger then writes its next record. A destroyed
// logger's handle is refused while its memory has not been used again.
#include "blackbox/logger_fixture.h"
#include "support/bounded_call.h"
#include "support/module_reports.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace vidiv::test;
namespace fs = std::filesystem;

// A locale with multibyte characters, in which the byte 0xFF begins none.
#if defined(_WIN32)
constexpr bool WINDOWS = true;
// A code page given alone, a form that the Windows C runtime's setlocale accepts. Rows marked
// multibyte are skipped if setlocale refuses the name.
constexpr const char* MULTIBYTE_LOCALE = ".932";
#else
// Chooses the expectation of one row, the file name with an unpaired surrogate, whose result,
// report and resulting file differ by platform.
constexpr bool WINDOWS = false;
constexpr const char* MULTIBYTE_LOCALE = "C.UTF-8";
#endif

// Well above the three cuts that the rows expect: 1023 bytes of a written line, 511 characters of
// a saved key and 259 characters of a file name in a report.
constexpr std::size_t LONG_TEXT = 100000;
// One character more than the text, for the terminator, so that a read with this capacity returns
// the 100,000 characters whole. It is an int because the query's capacity is one.
constexpr int LONG_CAPACITY = static_cast<int>(LONG_TEXT) + 1;

// A file that cannot be opened gives an empty string, so a missing probe file and an empty one
// compare alike; rows that expect no line rely on this. Binary mode keeps line ends as the logger
// wrote them.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The entry's refusals: an object call to no object, and a create or destroy it cannot serve.
const SentReport NO_OBJECT{EINVAL, u"[vqmodule] (!obj)"};
const SentReport BARE_ENTRY{EINVAL, u"[vqmodule]"};

// The name is expected back uncut, even at 100,000 characters, and a null name as the text (null),
// which keeps it apart from the empty one.
SentReport unknown_name(const std::u16string& name) {
    return {EINVAL, u"[vqlog] (propname='" + name + u"'?)"};
}

// The caller passes eight lower-case digits without a prefix, as "%08x" prints them: code 0 is
// expected as 00000000.
SentReport unknown_code(const std::u16string& hex) {
    return {VQ_ERROR_UNKNOWN_CALL, u"[vqlog] (function=" + hex + u"?)"};
}

// Holds the one logger that the rows act on. The helpers build the argument record on their own
// stack and hand its address to the module, so what a row compares is the entry's own numeric
// answer.
class BadInput : public LoggerTest {
protected:
    void SetUp() override {
        LoggerTest::SetUp();
        logger = create(u"bad-input");
        writeProbe();
    }
    void TearDown() override {
        // The locale belongs to the whole process, so a test that ends while a multibyte row is
        // running must not pass it on to the next test.
        std::setlocale(LC_ALL, "C");
        LoggerTest::TearDown();
    }

    // The logger as each row finds it: its lines, bare, into the probe file, which is empty.
    void writeProbe() {
        // Removing a file that does not exist is no error, which the first call from SetUp needs.
        // The logger's next record then starts the file anew.
        fs::remove(probe());
        // Four properties are set back here: file, format, filter and ident. Others, such as
        // levels/3 or the facility, stay as the last row left them, so a new row must not count on
        // their initial values.
        ASSERT_TRUE(set(logger, u"file", probe().u16string().c_str()));
        ASSERT_TRUE(set(logger, u"format", u"$M"));
        // A record passes when its level is not above the filter: level 5 is written under 5,
        // while INT_MAX is dropped even under 9.
        ASSERT_TRUE(set(logger, u"filter", u"5"));
        ASSERT_TRUE(set(logger, u"ident", nullptr));
        // Comes last, so that the reports, configuration reads and configuration writes a row is
        // checked for start after these settings and not with them.
        host_reset();
    }
    fs::path probe() const { return fs::path(dir.join(u"probe.log")); }
    // Reads the file afresh at each call and returns whatever was written since the last
    // writeProbe, so rows compare the complete content, line feed included.
    std::string lines() const { return read_file(probe()); }

    std::int32_t record(std::uint32_t code, LogRecord record) {
        return module.call(logger, code, &record);
    }
    // The same record type serves the wide and the narrow call; the narrow one takes its format
    // from formatA. Fields not set here are null or 0, so there is no argument list.
    std::int32_t logA(const char* format) {
        LogRecord entry{};
        entry.level = 5;
        entry.formatA = format;
        return module.call(logger, CALL_LOG_A, &entry);
    }
    std::int32_t setValue(const char16_t* name, const char16_t* value) {
        ValueAssign assignment{name, value};
        return module.call(logger, CALL_OBJ_SET, &assignment);
    }
    std::int32_t setValueA(const char* name, const char* value) {
        ValueAssignA assignment{name, value};
        return module.call(logger, CALL_OBJ_SET_A, &assignment);
    }
    // The capacity counts characters including the terminator and is passed on unchecked, so that
    // zero and negative values reach the module.
    std::int32_t getValue(const char16_t* name, char16_t* buffer, int capacity) {
        ValueQuery query{name, buffer, capacity, 0};
        return module.call(logger, CALL_OBJ_GET, &query);
    }
    std::int32_t getValueA(const char* name, char* buffer, int capacity) {
        ValueQueryA query{name, buffer, capacity, 0};
        return module.call(logger, CALL_OBJ_GET_A, &query);
    }
    // Creates a logger as the record asks and destroys it again; the creation's result.
    std::int32_t createAndDestroy(std::uint32_t code, ObjCreateArgs record) {
        // The record is a copy, and the module puts the new handle into it. The result is saved
        // before the destroy, so a row sees the creation's answer; a report from the destroy would
        // still show up among the row's reports.
        const std::int32_t created = module.call(0, code, &record);
        // A zero handle means that nothing was created, and destroying it would add a report of
        // its own.
        if (record.handle != 0) {
            module.call(0, CALL_OBJ_DESTROY, &record.handle);
        }
        return created;
    }
    // The keys of the save's writes.
    static std::vector<std::u16string> savedKeys() {
        // Keeps the order and any repeats of the writes, so comparing with keys_under checks the
        // sequence and the number of keys as well as their text.
        std::vector<std::u16string> keys;
        for (const ConfigWrite& write : config_writes()) {
            keys.push_back(write.first);
        }
        return keys;
    }

    TempDir dir;
    ObjectHandle logger = 0;
};

// One case of the table. The loop at the end of the test runs call, compares result and reports,
// and then runs check. The lambdas refer to locals of the test, so rows must not outlive its body.
struct Row {
    std::string what;
    // Performs the input and returns the answer to compare. Preparations inside it use EXPECT,
    // because GoogleTest's ASSERT macros need a function that returns void.
    std::function<std::int32_t()> call;
    std::int32_t result;
    // Compared as a whole: an extra, missing or differing report fails the row, and an empty list
    // demands silence.
    SentReports reports;
    // What else the row leaves; run after the reports are taken.
    std::function<void()> check = {};
    // Runs in the multibyte locale.
    bool multibyte = false;
};

std::string hex_of(ObjectHandle target) {
    // Room for the prefix, the 16 digits of a 64-bit value and the terminator, 19 characters in
    // all.
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(target));
    return text;
}

// The eighteen keys a save writes, in order: four texts and settings, the ten levels L0 to L9,
// then four more settings. The order matters because the callers compare whole vectors.
std::vector<std::u16string> keys_under(const std::u16string& root) {
    std::vector<std::u16string> keys = {u"/log/ident", u"/log/file", u"/log/format",
                                        u"/log/filter"};
    for (char16_t level = u'0'; level <= u'9'; ++level) {
        keys.push_back(std::u16string(u"/log/levels/L") + level);
    }
    for (const char16_t* key :
         {u"/log/maxfilesize", u"/log/maxfilenum", u"/log/coloring", u"/log/facility"}) {
        keys.push_back(key);
    }
    for (std::u16string& key : keys) {
        // Root and key are cut together at 511 characters. A short root leaves the key whole,
        // while a root of 100,000 n's pushes the key's own part out, so that eighteen equal
        // strings of 511 n's are expected.
        key = (root + key).substr(0, 511);
    }
    return keys;
}

TEST_F(BadInput, EveryInputIsAnsweredAsDocumentedAndTheLoggerWritesOn) {
    // The wide and narrow forms spell the same text, so what a narrow call stored or reported can
    // be compared with the wide string.
    const std::u16string longName(LONG_TEXT, u'n');
    const std::string longNameA(LONG_TEXT, 'n');
    const std::u16string longFile = dir.join(std::u16string(LONG_TEXT, u'f'));
    const std::u16string megabyte(1 << 20, u'm');
    const std::string megabyteA(1 << 20, 'm');
    // What remains of an overlong message in the file: 1023 bytes and the line feed, which is not
    // lost to the cut. Together they make 1024 bytes.
    const std::string longLine = std::string(1023, 'm') + "\n";
    std::vector<Row> rows;

    // Targets that are no object: pseudo-handles, addresses of no mapped memory, and a block of
    // the host's own that holds a logger's signature throughout.
    static std::uint32_t forged[64];
    // The handle used below points at word 16, 64 bytes into this block of 256, so the signature
    // also lies on both sides of it. A check that looked at memory content alone would take it for
    // a logger.
    std::fill(std::begin(forged), std::end(forged), 0x766C6F67u);
    for (ObjectHandle target :
         {ObjectHandle{0}, ObjectHandle{0xFFFF}, CFG_SERVICE, ObjectHandle{0xFFFF0000u},
          ObjectHandle{0xFFFFFFFFu}, ObjectHandle{0x10000}, ObjectHandle{0x100000000},
          ObjectHandle{0x7FFF00000000}, reinterpret_cast<ObjectHandle>(forged + 16)}) {
        const std::string hex = hex_of(target);
        // The target is captured by value because the row runs long after this loop's variable is
        // gone. The check then shows that the fixture's real logger did not receive the record in
        // its place.
        rows.push_back({"record to the target " + hex,
                        [&, target] {
                            LogRecord entry{};
                            entry.format = u"lost";
                            return module.call(target, CALL_LOG, &entry);
                        },
                        0,
                        {NO_OBJECT},
                        [&] { EXPECT_EQ(lines(), ""); }});
        rows.push_back({"property read of the target " + hex,
                        [&, target] {
                            char16_t buffer[8] = u"kept";
                            ValueQuery query{u"ident", buffer, 8, 0};
                            return module.call(target, CALL_OBJ_GET, &query);
                        },
                        0,
                        {NO_OBJECT}});
        // Here the bad handle is not the call's target but the content of a slot whose address is
        // passed, while the target is 0. That is why the bare entry report is expected in place of
        // the one for a missing object.
        rows.push_back({"destroy of the target " + hex,
                        [&, target] {
                            ObjectHandle slot = target;
                            return module.call(0, CALL_OBJ_DESTROY, &slot);
                        },
                        0,
                        {BARE_ENTRY}});
    }
    // A null slot is answered with 0 but without a report, unlike a slot that holds a bad handle.
    rows.push_back({"destroy without a slot",
                    [&] { return module.call(0, CALL_OBJ_DESTROY, nullptr); },
                    0,
                    {}});

    // Null and empty texts in every field.
    for (const std::uint32_t code : {CALL_OBJ_CREATE, CALL_OBJ_CREATE_A}) {
        const std::string form = code == CALL_OBJ_CREATE ? "create" : "narrow create";
        rows.push_back({form + " without a record",
                        [&, code] { return module.call(0, code, nullptr); },
                        0,
                        {BARE_ENTRY}});
        // A name is optional: with null or empty text the logger is still created, and without a
        // report. Only the missing record in the row above is refused.
        rows.push_back({form + " with a null name",
                        [&, code] { return createAndDestroy(code, ObjCreateArgs{}); },
                        1,
                        {}});
        rows.push_back({form + " with an empty name",
                        [&, code] {
                            ObjCreateArgs args{};
                            // The field has to match the code: the wide create takes name, the
                            // narrow one nameA.
                            if (code == CALL_OBJ_CREATE) {
                                args.name = u"";
                            } else {
                                args.nameA = "";
                            }
                            return createAndDestroy(code, args);
                        },
                        1,
                        {}});
    }
    rows.push_back({"read with a null name",
                    [&] { return getValue(nullptr, nullptr, 0); },
                    0,
                    {unknown_name(u"(null)")}});
    rows.push_back({"read with an empty name",
                    [&] {
                        char16_t buffer[8] = u"kept";
                        return getValue(u"", buffer, 8);
                    },
                    0,
                    {unknown_name(u"")}});
    // A null buffer is accepted even though the capacity claims 100 characters: the property
    // exists, so the answer is 1 and nothing is written.
    rows.push_back(
        {"read without a buffer", [&] { return getValue(u"ident", nullptr, 100); }, 1, {}});
    // A capacity that leaves no room for even a terminator is still answered with 1. INT_MIN is
    // the value from which subtracting one for the terminator would overflow.
    for (int capacity : {0, -5, INT_MIN}) {
        rows.push_back({"read with the capacity " + std::to_string(capacity),
                        [&, capacity] {
                            char16_t buffer[8] = u"kept";
                            const std::int32_t result = getValue(u"filter", buffer, capacity);
                            // Checked inside the call because the buffer ends with it; by the time
                            // a row's check ran, it would be gone.
                            EXPECT_EQ(std::u16string(buffer), u"kept");
                            return result;
                        },
                        1,
                        {}});
    }
    rows.push_back({"narrow read with a null name",
                    [&] { return getValueA(nullptr, nullptr, 0); },
                    0,
                    {unknown_name(u"(null)")}});
    rows.push_back(
        {"narrow read without a buffer", [&] { return getValueA("ident", nullptr, 100); }, 1, {}});
    rows.push_back({"write with a null name",
                    [&] { return setValue(nullptr, u"1"); },
                    0,
                    {unknown_name(u"(null)")}});
    rows.push_back(
        {"write with an empty name", [&] { return setValue(u"", u"1"); }, 0, {unknown_name(u"")}});
    rows.push_back({"narrow write with a null name",
                    [&] { return setValueA(nullptr, "1"); },
                    0,
                    {unknown_name(u"(null)")}});
    for (const char16_t* property : {u"ident", u"format", u"levels/3", u"filter", u"maxfilesize",
                                     u"maxfilenum", u"coloring", u"facility"}) {
        // An owned copy for the lambdas to capture by value, since they run after this loop has
        // ended.
        const std::u16string name = property;
        // Texts become absent, level names and the facility their default, numbers 0.
        const std::u16string readBack = name == u"levels/3"                     ? u"ERRO"
                                        : name == u"facility"                   ? u"user"
                                        : name == u"ident" || name == u"format" ? u""
                                                                                : u"0";
        // Null and empty must read back alike. The write is visible where writeProbe left
        // something else: the filter goes from 5 to 0 and the format from $M to empty. The cast
        // gives the list one element type, which nullptr beside a literal would not.
        for (const char16_t* value : {static_cast<const char16_t*>(nullptr), u""}) {
            rows.push_back(
                {"write of " + u8(name) + (value == nullptr ? " with null" : " empty"),
                 [&, name, value] { return setValue(name.c_str(), value); },
                 1,
                 {},
                 [&, name, readBack] { EXPECT_EQ(get(logger, name.c_str()), readBack); }});
        }
        rows.push_back({"narrow write of " + u8(name) + " with null",
                        [&, name] {
                            // Copying unit by unit is enough here because the property names are
                            // plain ASCII.
                            const std::string narrow(name.begin(), name.end());
                            return setValueA(narrow.c_str(), nullptr);
                        },
                        1,
                        {},
                        [&, name, readBack] { EXPECT_EQ(get(logger, name.c_str()), readBack); }});
    }
    // A known property with a value it does not accept: the report quotes the value, where an
    // unknown property has its name quoted.
    rows.push_back({"write of a facility that syslog lacks",
                    [&] { return setValue(u"facility", u"kern"); },
                    0,
                    {{EINVAL, u"[vqlog] (facility='kern'?)"}},
                    [&] { EXPECT_EQ(get(logger, u"facility"), u"user"); }});
    // A missing root counts as an empty one, so the keys begin directly with /log; the save
    // succeeds without a report.
    rows.push_back({"save without a root",
                    [&] {
                        SaveArgs save{nullptr, 0, 0};
                        return module.call(logger, CALL_OBJ_SAVE, &save);
                    },
                    1,
                    {},
                    [&] { EXPECT_EQ(savedKeys(), keys_under(u"")); }});
    rows.push_back({"save under an empty root",
                    [&] {
                        // The save by path takes the address of a pointer to the root, not a
                        // record as CALL_OBJ_SAVE does.
                        const vq_wchar* root = u"";
                        return module.call(logger, CALL_OBJ_SAVE_PATH, &root);
                    },
                    1,
                    {},
                    [&] { EXPECT_EQ(savedKeys(), keys_under(u"")); }});
    rows.push_back({"save by path without a root",
                    [&] {
                        // The argument itself is not null here: it is the address of a pointer
                        // that is, so the module has to look at both.
                        const vq_wchar* root = nullptr;
                        return module.call(logger, CALL_OBJ_SAVE_PATH, &root);
                    },
                    1,
                    {},
                    [&] { EXPECT_EQ(savedKeys(), keys_under(u"")); }});
    rows.push_back({"narrow save without a root",
                    [&] {
                        SaveArgsA save{nullptr, 0, 0};
                        return module.call(logger, CALL_OBJ_SAVE_A, &save);
                    },
                    1,
                    {},
                    [&] { EXPECT_EQ(savedKeys(), keys_under(u"")); }});
    rows.push_back({"narrow save by path without a root",
                    [&] {
                        const char* root = nullptr;
                        return module.call(logger, CALL_OBJ_SAVE_PATH_A, &root);
                    },
                    1,
                    {},
                    [&] { EXPECT_EQ(savedKeys(), keys_under(u"")); }});
    rows.push_back({"record without a source, a function or a format",
                    [&] {
                        EXPECT_EQ(setValue(u"format", u"{$F:$I:$P} $M"), 1);
                        LogRecord entry{};
                        entry.level = 5;
                        entry.line = 7;
                        return record(CALL_LOG, entry);
                    },
                    1,
                    {},
                    [&] { EXPECT_EQ(lines(), "{:7:} <empty>\n"); }});
    // An empty format is a valid message of no characters and gives a bare line feed, unlike a
    // null one, which is written as <empty>.
    rows.push_back({"record with an empty format",
                    [&] { return module.log(logger, 5, u""); },
                    1,
                    {},
                    [&] { EXPECT_EQ(lines(), "\n"); }});
    rows.push_back({"narrow record without a format",
                    [&] { return logA(nullptr); },
                    1,
                    {},
                    [&] { EXPECT_EQ(lines(), "<empty>\n"); }});
    for (const std::uint32_t code : {CALL_LOG, CALL_LOG_A}) {
        // The target is a live logger, so the refusal comes from it, marked vqlog, and not from
        // the module's entry, marked vqmodule.
        rows.push_back(
            {std::string(code == CALL_LOG ? "record" : "narrow record") + " call without a record",
             [&, code] { return module.call(logger, code, nullptr); },
             0,
             {{EINVAL, u"[vqlog] (!ptr)"}}});
    }

    // Texts far beyond every buffer.
    rows.push_back({"record with a format of 1 MB",
                    [&] { return module.log(logger, 5, megabyte.c_str()); },
                    1,
                    {},
                    [&] { EXPECT_EQ(lines(), longLine); }});
    rows.push_back({"narrow record with a format of 1 MB",
                    [&] { return logA(megabyteA.c_str()); },
                    1,
                    {},
                    [&] { EXPECT_EQ(lines(), longLine); }});
    rows.push_back({"create with a name of 100,000 characters",
                    [&] {
                        // Creation reads its configuration under the name, ident first. The name
                        // is expected there uncut, making a key of 100,010 characters, although a
                        // saved key ends at 511.
                        ObjCreateArgs args{};
                        args.name = longName.c_str();
                        return createAndDestroy(CALL_OBJ_CREATE, args);
                    },
                    1,
                    {},
                    [&] { EXPECT_EQ(config_reads().front(), longName + u"/log/ident"); }});
    rows.push_back({"narrow create with a name of 100,000 bytes",
                    [&] {
                        // Looks at the last read, where the wide row looks at the first, so the
                        // two rows together cover both ends of the sequence with an uncut name.
                        ObjCreateArgs args{};
                        args.nameA = longNameA.c_str();
                        return createAndDestroy(CALL_OBJ_CREATE_A, args);
                    },
                    1,
                    {},
                    [&] { EXPECT_EQ(config_reads().back(), longName + u"/log/facility"); }});
    rows.push_back({"read of a name of 100,000 characters",
                    [&] { return getValue(longName.c_str(), nullptr, 0); },
                    0,
                    {unknown_name(longName)}});
    rows.push_back({"narrow write of a name of 100,000 bytes",
                    [&] { return setValueA(longNameA.c_str(), "1"); },
                    0,
                    {unknown_name(longName)}});
    rows.push_back({"identity of 100,000 characters",
                    [&] {
                        // The template holds the identity alone and the message is empty, so the
                        // written line shows how far the identity itself is cut.
                        EXPECT_EQ(setValue(u"format", u"$i"), 1);
                        EXPECT_EQ(setValue(u"ident", longName.c_str()), 1);
                        return module.log(logger, 5, u"");
                    },
                    1,
                    {},
                    [&] {
                        // The property keeps the text whole; the cut to 1023 bytes belongs to the
                        // written line.
                        EXPECT_EQ(get(logger, u"ident", LONG_CAPACITY), longName);
                        // Filled with a visible character, so that a missing terminator shows:
                        // without a null at index 100,000 the comparison through c_str would run
                        // on into the last '#'.
                        std::string narrow(LONG_TEXT + 1, '#');
                        EXPECT_EQ(getValueA("ident", narrow.data(), LONG_CAPACITY), 1);
                        EXPECT_EQ(narrow.c_str(), longNameA);
                        EXPECT_EQ(lines(), std::string(1023, 'n') + "\n");
                    }});
    rows.push_back({"narrow template of 100,000 bytes",
                    [&] {
                        // The text contains no $, so the template is written literally and is cut
                        // like a message.
                        EXPECT_EQ(setValueA("format", longNameA.c_str()), 1);
                        return module.log(logger, 5, u"");
                    },
                    1,
                    {},
                    [&] {
                        EXPECT_EQ(get(logger, u"format", LONG_CAPACITY), longName);
                        EXPECT_EQ(lines(), std::string(1023, 'n') + "\n");
                    }});
    // A cut name would be another file's: the record is refused and no file is made.
    rows.push_back({"file name of 100,000 characters",
                    [&] {
                        // The property accepts the name and answers 1; the refusal comes with the
                        // record, and its report quotes the first 259 characters.
                        EXPECT_EQ(setValue(u"file", longFile.c_str()), 1);
                        return module.log(logger, 5, u"refused");
                    },
                    0,
                    {{ENAMETOOLONG, u"[vqlog] ('" + longFile.substr(0, 259) + u"')"}},
                    [&] { EXPECT_FALSE(fs::exists(fs::path(longFile.substr(0, 259)))); }});
    rows.push_back({"source and function names of 100,000 bytes",
                    [&] {
                        // The source name alone uses up the 1023 bytes, so nothing of the function
                        // name follows. Both are narrow texts even in a record for the wide call.
                        EXPECT_EQ(setValue(u"format", u"$F$P"), 1);
                        LogRecord entry{};
                        entry.level = 5;
                        entry.file = longNameA.c_str();
                        entry.function = longNameA.c_str();
                        return record(CALL_LOG, entry);
                    },
                    1,
                    {},
                    [&] { EXPECT_EQ(lines(), std::string(1023, 'n') + "\n"); }});
    rows.push_back({"save under a root of 100,000 characters",
                    [&] {
                        // After the cut the keys no longer differ from one another, so here the
                        // comparison rests on their number and length.
                        SaveArgs save{longName.c_str(), 0, 0};
                        return module.call(logger, CALL_OBJ_SAVE, &save);
                    },
                    1,
                    {},
                    [&] { EXPECT_EQ(savedKeys(), keys_under(longName)); }});
    rows.push_back({"narrow save under a root of 100,000 bytes",
                    [&] {
                        SaveArgsA save{longNameA.c_str(), 0, 0};
                        return module.call(logger, CALL_OBJ_SAVE_A, &save);
                    },
                    1,
                    {},
                    [&] { EXPECT_EQ(savedKeys(), keys_under(longName)); }});

    // Unpaired surrogates: written as U+FFFD, given to a narrow reader as '?'.
    rows.push_back({"create with an unpaired surrogate in the name",
                    [&] {
                        ObjCreateArgs args{};
                        args.name = u"a\xD800z";
                        return createAndDestroy(CALL_OBJ_CREATE, args);
                    },
                    1,
                    {},
                    [&] { EXPECT_EQ(config_reads().front(), u"a\xD800z/log/ident"); }});
    rows.push_back({"identity with an unpaired surrogate",
                    [&] {
                        // Tries both kinds of lone surrogate: a trailing one inside the identity
                        // and a leading one at the very end of the message. In the file each
                        // becomes the three bytes EF BF BD, the UTF-8 form of U+FFFD.
                        EXPECT_EQ(setValue(u"format", u"$i $M"), 1);
                        EXPECT_EQ(setValue(u"ident", u"x\xDC00y"), 1);
                        return module.log(logger, 5, u"m\xD83D");
                    },
                    1,
                    {},
                    [&] {
                        EXPECT_EQ(lines(), "x\xEF\xBF\xBDy m\xEF\xBF\xBD\n");
                        // The narrow reader gets one '?' for the one unit, so the length in
                        // characters stays at three.
                        char narrow[16] = "kept";
                        EXPECT_EQ(getValueA("ident", narrow, 16), 1);
                        EXPECT_STREQ(narrow, "x?y");
                    }});
    // POSIX names the file with U+FFFD in the unit's place; Wine finds no Unix name for it and
    // takes it as the name of no file, which is reported (Windows itself keeps the unit).
    const std::u16string surrogateFile = dir.path() + u"/s\xD800.log";
    const fs::path replacedFile(dir.join(u"s\xFFFD.log"));
    rows.push_back(
        {"file name with an unpaired surrogate",
         [&] {
             // Setting the name succeeds on both platforms; where it cannot be used, the record
             // that follows is what fails.
             EXPECT_EQ(setValue(u"file", surrogateFile.c_str()), 1);
             return module.log(logger, 5, u"surrogate");
         },
         WINDOWS ? 0 : 1,
         WINDOWS ? SentReports{{ENOENT, u"[vqlog] ('" + surrogateFile + u"')"}} : SentReports{},
         [&] {
             // On Windows the file is expected to be absent, which read_file returns as empty
             // text.
             EXPECT_EQ(read_file(replacedFile), WINDOWS ? "" : "surrogate\n");
             // writeProbe removes the probe file alone, so this second file is cleared away here;
             // where it does not exist, the removal does nothing.
             fs::remove(replacedFile);
         }});

    // Each byte of a narrow text that the locale cannot convert arrives as U+FFFD, and the rest of
    // the text with it.
    rows.push_back({"narrow write of an unconvertible value",
                    [&] {
                        // The literal is split because b is a hex digit: in one piece, the escape
                        // would read \xFFb.
                        return setValueA("ident", "a\xFF"
                                                  "b");
                    },
                    1,
                    {},
                    [&] { EXPECT_EQ(get(logger, u"ident"), u"a\uFFFDb"); },
                    true});
    // The bad byte must not be dropped: without it the name would be that of the known property
    // ident and the read would succeed.
    rows.push_back({"narrow read of an unconvertible name",
                    [&] {
                        char narrow[8] = "kept";
                        return getValueA("ident\xFF", narrow, 8);
                    },
                    0,
                    {unknown_name(u"ident\uFFFD")},
                    {},
                    true});
    rows.push_back({"narrow save under an unconvertible root",
                    [&] {
                        SaveArgsA save{"root\xFF", 0, 0};
                        return module.call(logger, CALL_OBJ_SAVE_A, &save);
                    },
                    1,
                    {},
                    [&] { EXPECT_EQ(savedKeys(), keys_under(u"root\uFFFD")); },
                    true});
    rows.push_back({"narrow create with an unconvertible name",
                    [&] {
                        ObjCreateArgs args{};
                        // Two bad bytes give two replacement characters, not one for the run.
                        args.nameA = "\xFF\xFF";
                        return createAndDestroy(CALL_OBJ_CREATE_A, args);
                    },
                    1,
                    {},
                    [&] { EXPECT_EQ(config_reads().front(), u"\uFFFD\uFFFD/log/ident"); },
                    true});
    rows.push_back({"narrow record with an unconvertible format",
                    [&] {
                        // The byte is replaced while the text is widened and the result is written
                        // as UTF-8, so one byte of input becomes three in the file.
                        return logA("ok\xFF"
                                    "rest");
                    },
                    1,
                    {},
                    [&] { EXPECT_EQ(lines(), "ok\xEF\xBF\xBDrest\n"); },
                    true});

    // Conversions without an argument list are written as they stand.
    rows.push_back({"record with conversions and no argument list",
                    [&] {
                        LogRecord entry{};
                        entry.level = 5;
                        // The doubled percent sign is the exception: it still becomes a single
                        // one, so the line ends in 100%. The other conversions must not be carried
                        // out, since there is nothing for them to read or, with %n, to write
                        // through.
                        entry.format = u"%s %d %ls %hs %p %n %*d 100%%";
                        return record(CALL_LOG, entry);
                    },
                    1,
                    {},
                    [&] { EXPECT_EQ(lines(), "%s %d %ls %hs %p %n %*d 100%\n"); }});
    rows.push_back({"narrow record with conversions and no argument list",
                    [&] { return logA("%s %i %ls"); },
                    1,
                    {},
                    [&] { EXPECT_EQ(lines(), "%s %i %ls\n"); }});

    // Levels at the 32-bit limits: compared as given, named and coloured as the nearest level.
    rows.push_back({"record at the lowest level",
                    [&] {
                        // Prints the level as a number and as a name, which shows the two
                        // treatments side by side: the number stays -2147483648 while the name is
                        // that of the lowest level.
                        EXPECT_EQ(setValue(u"format", u"$l $L"), 1);
                        return module.log(logger, INT_MIN, u"");
                    },
                    1,
                    {},
                    [&] { EXPECT_EQ(lines(), "-2147483648 NONE\n"); }});
    rows.push_back({"record at the highest level under the highest filter",
                    [&] {
                        // A record that the filter drops is no error: the answer is 1, without a
                        // report, and the file stays empty.
                        EXPECT_EQ(setValue(u"filter", u"9"), 1);
                        return module.log(logger, INT_MAX, u"dropped");
                    },
                    1,
                    {},
                    [&] { EXPECT_EQ(lines(), ""); }});

    // Unknown codes.
    for (const std::uint32_t code :
         {0x10030003u, 0x10030005u, 0x10030006u, 0x10030007u, 0x11010002u, 0u, 0xFFFFFFFFu}) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08x", code);
        // Widens the eight digits one by one, leaving out the terminator.
        const std::u16string wideHex(hex, hex + 8);
        rows.push_back({std::string("code ") + hex,
                        [&, code] { return module.call(logger, code, nullptr); },
                        0,
                        {unknown_code(wideHex)}});
    }
    // The code is known but not served, so it gets EINVAL and a report without detail, not the
    // report for an unknown code.
    rows.push_back({"reserved call",
                    [&] { return module.call(logger, CALL_OBJ_RESERVED1, nullptr); },
                    0,
                    {{EINVAL, u"[vqlog]"}}});
    // With no object as its target, the call is refused for that before its code matters, so the
    // report does not mention the code.
    rows.push_back({"unknown code to the module",
                    [&] { return module.call(0, 0x12345678u, nullptr); },
                    0,
                    {NO_OBJECT}});

    int rowsRun = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // setlocale is reached only for rows marked multibyte. When it fails it returns null and
        // leaves the locale as it was, so the skip has nothing to restore; a skipped row is not
        // counted either.
        if (row.multibyte && std::setlocale(LC_ALL, MULTIBYTE_LOCALE) == nullptr) {
            std::printf("skipped without the locale %s: %s\n", MULTIBYTE_LOCALE, row.what.c_str());
            continue;
        }
        const std::int32_t result = row.call();
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(sent_reports(), row.reports);
        if (row.check) {
            row.check();
        }
        // Not before the check has run, so that the call and its check see the same locale.
        std::setlocale(LC_ALL, "C");
        ++rowsRun;
        // The logger writes on.
        writeProbe();
        // A row may have changed the file, format or filter, so the settings were put back first.
        // The exact comparison that follows also fails if something of the row's input turns up
        // late.
        EXPECT_EQ(module.log(logger, 5, u"alive"), 1);
        EXPECT_EQ(lines(), "alive\n");
        EXPECT_EQ(sent_reports(), SentReports{});
        // Removes the line just written, so the next row finds an empty probe file and no recorded
        // calls.
        writeProbe();
    }
    std::printf("%d bad inputs answered\n", rowsRun);
}

// A destroyed logger is no longer live: its handle is refused without a look at its memory, also
// when the calls come straight after the destroy.
TEST_F(BadInput, DestroyedLoggerIsRefused) {
    char16_t buffer[8] = u"kept";
    ValueQuery query{u"ident", buffer, 8, 0};
    // The two ways to use a dead handle: as the target of a read and in the slot of a second
    // destroy. Each pass creates its own logger and leaves the fixture's alone.
    for (const std::uint32_t code : {CALL_OBJ_GET, CALL_OBJ_DESTROY}) {
        ObjCreateArgs args{};
        args.name = u"destroyed";
        ASSERT_EQ(module.call(0, CALL_OBJ_CREATE, &args), 1);
        ObjectHandle destroyed = args.handle;
        host_reset();
        // Neither of the answers 0 and 1, so a result that was not assigned cannot pass for a
        // refusal.
        std::int32_t result = -1;
        ASSERT_TRUE(returns_in_time([&] {
            module.call(0, CALL_OBJ_DESTROY, &destroyed);
            // Follows the destroy inside the same lambda, so the test does nothing in between that
            // could reuse the freed memory.
            result = code == CALL_OBJ_GET ? module.call(destroyed, CALL_OBJ_GET, &query)
                                          : module.call(0, CALL_OBJ_DESTROY, &destroyed);
        }));
        EXPECT_EQ(result, 0) << std::hex << code;
        // Exactly one report is expected, so the first, valid destroy must have been silent.
        EXPECT_EQ(sent_reports(), SentReports{code == CALL_OBJ_GET ? NO_OBJECT : BARE_ENTRY});
    }
    EXPECT_EQ(std::u16string(buffer), u"kept");
    // The fixture's own logger has to go on working after others were destroyed beside it.
    EXPECT_EQ(module.log(logger, 5, u"alive"), 1);
    EXPECT_EQ(lines(), "alive\n");
}

} // namespace
