// The loaded module's unload notice at the end of a process, told by a host that ends the process
// when it is called after its static state is destroyed: a child process links the module (or
// not), perhaps unloads it, and leaves with exit() while the host prints every call it hears.
#include "support/child_process.h"
#include "support/host_fixture.h"
#include "support/module_loader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace vidiv::test;

struct Ending {
    const char* name;
    bool links;   // the child creates a logger, which links the host
    bool unloads; // the child unloads the module before it exits
};

void PrintTo(const Ending& ending, std::ostream* out) {
    *out << ending.name;
}

const Ending ENDINGS[] = {
    {"exit_after_linking", true, false},
    {"exit_without_linking", false, false},
    {"unload_then_exit", true, true},
};

constexpr std::string_view HEARD = "vqsd7 heard ";

void print_call(const HostCall* call, void*) {
    std::printf("vqsd7 heard %08x\n", static_cast<unsigned>(call->code));
    std::fflush(stdout);
}

// The child's part. The module is left loaded on the stack unless the ending unloads it: exit()
// runs no destructor of the frame that calls it.
[[noreturn]] void end_the_process(const Ending& ending) {
    if (!preload_host("abort_after_teardown")) {
        std::exit(1);
    }
    host_set_echo(false);
    host_set_call_hook(print_call, nullptr);
    LoadedModule module;
    ObjCreateArgs created{};
    created.name = u"leaving";
    if (ending.links && module.call(0, CALL_OBJ_CREATE, &created) != 1) {
        std::exit(1);
    }
    if (ending.unloads) {
        module.unload();
    }
    std::exit(::testing::Test::HasFailure() ? 1 : 0);
}

class UnloadAtExit : public ::testing::TestWithParam<Ending> {};

TEST_P(UnloadAtExit, NoticeReachesTheHostOnceWhileItIsWholeAndOnlyAfterALink) {
    const Ending& ending = GetParam();
    if (child_role() == ending.name) {
        end_the_process(ending);
    }
    ChildProcess child(ChildSetup{ending.name, u"", ChildOutput::PIPE, u""});
    ASSERT_TRUE(child.started());
    std::vector<unsigned> heard;
    std::istringstream lines(child.readOutput());
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(HEARD)) {
            heard.push_back(
                static_cast<unsigned>(std::stoul(line.substr(HEARD.size()), nullptr, 16)));
        }
    }
    // A notice after the host's teardown ends the child with SIGABRT (exit code 134).
    EXPECT_EQ(child.wait(), 0);

    if (!ending.links) {
        EXPECT_TRUE(heard.empty());
        return;
    }
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard.front(), CALL_HOST_ANNOUNCE);
    EXPECT_EQ(heard.back(), CALL_MODULE_UNLOAD);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), CALL_MODULE_UNLOAD), 1);
}

INSTANTIATE_TEST_SUITE_P(Endings, UnloadAtExit, ::testing::ValuesIn(ENDINGS),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
