// Unit tests of the seam table (src/base/seams.cpp): the walk over its names, a replacement by
// name that the layer's own call then answers from, and the names the table lacks.
#include "base/seams.h"

#include "platform/waiting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vidiv {
namespace {

std::int64_t forty_two() {
    return 42;
}

TEST(SeamTable, WalksEveryEntryOnceInOrder) {
    std::vector<std::string> names;
    for (const char* name = seam_next(nullptr); name != nullptr; name = seam_next(name)) {
        names.emplace_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"allocate", "reallocate", "release", "system_time",
                                               "time_zone", "performance_counter",
                                               "system_log_path", "look_counter"}));
}

TEST(SeamTable, ReplacementServesTheCallUntilSetBackToNull) {
    const std::uint32_t changes = seam_changes(SeamId::PERFORMANCE_COUNTER);
    ASSERT_TRUE(seam_set("performance_counter", &forty_two));
    EXPECT_EQ(seam_get("performance_counter"), reinterpret_cast<SeamFunction>(&forty_two));
    EXPECT_EQ(platform::performance_counter(), 42);
    EXPECT_EQ(seam_get("system_time"), nullptr);

    ASSERT_TRUE(seam_set("performance_counter", nullptr));
    EXPECT_EQ(seam_get("performance_counter"), nullptr);
    const std::int64_t before = platform::performance_counter();
    EXPECT_NE(before, 42);
    EXPECT_GE(platform::performance_counter(), before);
    EXPECT_EQ(seam_changes(SeamId::PERFORMANCE_COUNTER), changes + 2);
}

TEST(SeamTable, NamesItLacksChangeNothing) {
    for (const char* name : {"", "performance", "performance_counter ", "Allocate"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(seam_set(name, &forty_two));
        EXPECT_EQ(seam_get(name), nullptr);
        EXPECT_EQ(seam_next(name), nullptr);
    }
    EXPECT_FALSE(seam_set(nullptr, &forty_two));
    EXPECT_EQ(seam_get(nullptr), nullptr);
}

} // namespace
} // namespace vidiv
