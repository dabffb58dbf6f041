// Unit tests of the property table (src/properties/property_table.h) through every path it drives:
// each row is written and read back by name, saved into the host's tree and loaded into fresh
// settings. Every row gets a value of its own, so a path that lost a row, or answers it with
// another row's field, shows as a difference.
#include "properties/properties.h"
#include "properties/property_table.h"
#include "settings/levels.h"
#include "settings/logger_settings.h"
#include "support/module_reports.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace vidiv {
namespace {

using namespace vidiv::test;

using PropertyTable = HostTest;

struct Addressed {
    PropertyName property;
    std::u16string value;
};

// Each row once, each level name once, with values that no two share; numbers stay within the
// filter's range so that the clamp keeps them.
std::vector<Addressed> every_property() {
    std::vector<Addressed> all;
    int index = 0;
    for (const PropertyRow& row : PROPERTY_TABLE) {
        ++index;
        const std::u16string tag(1, static_cast<char16_t>(u'a' + index));
        struct Values {
            void operator()(const TextField& field) const {
                all.push_back({{&row, 0}, field.escapedInTree ? u"$M \\ " + tag : u"text-" + tag});
            }
            void operator()(const NumberField&) const {
                all.push_back({{&row, 0}, std::u16string(1, static_cast<char16_t>(u'0' + index))});
            }
            void operator()(const FlagField&) const { all.push_back({{&row, 0}, u"1"}); }
            void operator()(const FacilityField&) const { all.push_back({{&row, 0}, u"local4"}); }
            void operator()(const LevelNamesField&) const {
                for (int level = 0; level < LEVEL_COUNT; ++level) {
                    all.push_back({{&row, level},
                                   u"L" + std::u16string(1, static_cast<char16_t>(u'0' + level))});
                }
            }

            std::vector<Addressed>& all;
            const PropertyRow& row;
            const std::u16string& tag;
            int index;
        };
        std::visit(Values{all, row, tag, index}, row.field);
    }
    return all;
}

SentReports reports_after(std::size_t count) {
    const SentReports sent = sent_reports();
    return SentReports(sent.begin() + static_cast<std::ptrdiff_t>(count), sent.end());
}

std::u16string read(const LoggerSettings& settings, const PropertyName& property) {
    char16_t buffer[64];
    read_property(settings, property, buffer, 64);
    return buffer;
}

TEST_F(PropertyTable, EveryRowAnswersItsOwnValueByNameAfterASaveAndALoad) {
    const std::vector<Addressed> all = every_property();
    LoggerSettings written;
    for (const Addressed& each : all) {
        write_property(written, each.property, each.value.c_str());
    }
    for (const Addressed& each : all) {
        EXPECT_EQ(read(written, each.property), each.value) << u8(each.property.row->name);
    }

    save_settings(written, u"saved");
    LoggerSettings loaded;
    load_settings(loaded, u"saved");
    for (const Addressed& each : all) {
        EXPECT_EQ(read(loaded, each.property), each.value) << u8(each.property.row->name);
    }
    EXPECT_EQ(sent_reports(), SentReports{});
}

// A logger whose path is set again loads over the settings it has. Where the tree has no key, the
// numbers, the facility and the level names take their initial values and the texts and the flag
// stay.
TEST_F(PropertyTable, ALoadWithoutKeysResetsTheNumbersAndTheLevelNamesOnly) {
    const std::vector<Addressed> all = every_property();
    LoggerSettings settings;
    for (const Addressed& each : all) {
        write_property(settings, each.property, each.value.c_str());
    }
    load_settings(settings, u"unconfigured");
    const LoggerSettings initial;
    for (const Addressed& each : all) {
        const PropertyField& field = each.property.row->field;
        const bool reset = std::holds_alternative<NumberField>(field) ||
                           std::holds_alternative<FacilityField>(field) ||
                           std::holds_alternative<LevelNamesField>(field);
        EXPECT_EQ(read(settings, each.property), reset ? read(initial, each.property) : each.value)
            << u8(each.property.row->name);
    }
}

// The facility takes syslog's names in any case and reads back in lower case; a name the table
// lacks is reported like an unknown property and changes nothing, on a write and on a load.
TEST_F(PropertyTable, TheFacilityTakesTheSyslogNamesOnly) {
    struct FacilityCase {
        const char16_t* value;
        bool accepted;
        const char16_t* read; // after the write, over "daemon"
    };
    const FacilityCase cases[] = {
        {u"local7", true, u"local7"},  {u"AuthPriv", true, u"authpriv"},
        {u"", true, u"user"},          {u"kern", false, u"daemon"},
        {u"local8", false, u"daemon"}, {u"user ", false, u"daemon"},
        {u"3", false, u"daemon"},
    };
    const PropertyName facility = match_property_name(u"facility");
    ASSERT_NE(facility.row, nullptr);
    for (const FacilityCase& c : cases) {
        LoggerSettings settings;
        ASSERT_TRUE(write_property(settings, facility, u"daemon"));
        const std::size_t before = sent_reports().size();
        EXPECT_EQ(write_property(settings, facility, c.value), c.accepted) << u8(c.value);
        EXPECT_EQ(read(settings, facility), c.read) << u8(c.value);
        const SentReports refused{{22, u"[vqlog] (facility='" + std::u16string(c.value) + u"'?)"}};
        EXPECT_EQ(reports_after(before), c.accepted ? SentReports{} : refused) << u8(c.value);
    }

    host_config_put(u"bad/log/facility", u"kern");
    LoggerSettings loaded;
    ASSERT_TRUE(write_property(loaded, facility, u"mail"));
    const std::size_t before = sent_reports().size();
    load_settings(loaded, u"bad");
    EXPECT_EQ(read(loaded, facility), u"user");
    EXPECT_EQ(reports_after(before), (SentReports{{22, u"[vqlog] (facility='kern'?)"}}));
}

TEST_F(PropertyTable, NamesFindTheirRows) {
    for (const PropertyRow& row : PROPERTY_TABLE) {
        const bool levelNames = std::holds_alternative<LevelNamesField>(row.field);
        const std::u16string name = levelNames ? std::u16string(row.name) + u"L7" : row.name;
        const PropertyName found = match_property_name(name.c_str());
        EXPECT_EQ(found.row, &row) << u8(name);
        EXPECT_EQ(found.level, levelNames ? 7 : 0) << u8(name);
    }
    EXPECT_EQ(match_property_name(u"levels/10").row, nullptr);
    EXPECT_EQ(match_property_name(u"Ident").row, nullptr);
}

} // namespace
} // namespace vidiv
