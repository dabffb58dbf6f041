// Unit tests of the module's life cycle as the loader's hooks run it (src/platform/life_cycle.cpp):
// the load runs once, when the module is both mapped and handed its life cycle, whichever comes
// first, and the unload only after a load. The life cycle runs once a process, so each test runs
// in a process of its own; this program links the layers without the hooks, so nothing else
// hands a life cycle over.
#include "platform/load_hooks.h"

#include "support/fresh_process.h"

#include <gtest/gtest.h>

namespace vidiv {
namespace {

using namespace vidiv::test;

int loads = 0;
int unloads = 0;

void count_load() {
    ++loads;
}

void count_unload() {
    ++unloads;
}

constexpr platform::ModuleLifeCycle COUNTING{&count_load, &count_unload};

class FreshProcessLifeCycle : public ::testing::TestWithParam<bool> {};

TEST_P(FreshProcessLifeCycle, LoadRunsOnceBothStepsCameThenUnloadOnce) {
    if (!running_in_fresh_process()) {
        return;
    }
    const bool mappedFirst = GetParam();
    if (mappedFirst) {
        platform::module_mapped();
    } else {
        platform::set_module_life_cycle(COUNTING);
    }
    EXPECT_EQ(loads, 0);
    if (mappedFirst) {
        platform::set_module_life_cycle(COUNTING);
    } else {
        platform::module_mapped();
    }
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(unloads, 0);

    platform::module_unmapping();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(unloads, 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, FreshProcessLifeCycle, ::testing::Bool(), [](const auto& info) {
    return info.param ? "MappedFirst" : "HandedOverFirst";
});

TEST(FreshProcessLifeCycleWithoutLoad, UnmappingRunsNoUnload) {
    if (!running_in_fresh_process()) {
        return;
    }
    platform::set_module_life_cycle(COUNTING);
    platform::module_unmapping();
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(unloads, 0);
}

} // namespace
} // namespace vidiv
