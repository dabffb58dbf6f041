// The loaded module's unload notice at the end of a process, told by a host that ends the process
// when it is called after its static state is destroyed: a child process loads the host before or
// after the module, links the module (or not), perhaps unloads it, and leaves with exit() while
// the host prints every call it hears.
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
    // The host library is loaded before the module; otherwise after it, as when the module loads
    // it itself, and then the Windows loader detaches the host first at the end of the process.
    bool hostFirst;
    bool links;   // the child creates a logger, which links the host
    bool unloads; // the child unloads the module before it exits
};

void PrintTo(const Ending& ending, std::ostream* out) {
    *out << ending.name;
}

const Ending ENDINGS[] = {
    {"exit_after_linking_host_first", true, true, false},
    {"exit_after_linking_host_after", false, true, false},
    {"exit_without_linking", false, false, false},
    {"unload_then_exit", false, true, true},
};

// Whether a module that is still loaded takes leave at exit(): on POSIX it does, before the host's
// static destructors; on Windows it calls no other library at the end of the process.
#if defined(_WIN32)
constexpr bool NOTICE_AT_EXIT = false;
#else
constexpr bool NOTICE_AT_EXIT = true;
#endif

constexpr std::string_view HEARD = "vqsd7 heard ";

void print_call(const HostCall* call, void*) {
    std::printf("vqsd7 heard %08x\n", static_cast<unsigned>(call->code));
    std::fflush(stdout);
}

bool load_printing_host() {
    if (!preload_host("abort_after_teardown")) {
        return false;
    }
    host_set_echo(false);
    host_set_call_hook(print_call, nullptr);
    return true;
}

// The child's part. The module is left loaded on the stack unless the ending unloads it: exit()
// runs no destructor of the frame that calls it.
[[noreturn]] void end_the_process(const Ending& ending) {
    if (ending.hostFirst && !load_printing_host()) {
        std::exit(1);
    }
    LoadedModule module;
    if (!ending.hostFirst && !load_printing_host()) {
        std::exit(1);
    }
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

TEST_P(UnloadAtExit, NoticeComesAtMostOnceWhileTheHostIsWholeAndOnlyAfterALink) {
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
    // A call after the host's teardown aborts the child.
    EXPECT_EQ(child.wait(), 0);

    if (!ending.links) {
        EXPECT_TRUE(heard.empty());
        return;
    }
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), CALL_HOST_ANNOUNCE);
    const bool noticed = ending.unloads || NOTICE_AT_EXIT;
    EXPECT_EQ(std::count(heard.begin(), heard.end(), CALL_MODULE_UNLOAD), noticed ? 1 : 0);
    if (noticed) {
        EXPECT_EQ(heard.back(), CALL_MODULE_UNLOAD);
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, UnloadAtExit, ::testing::ValuesIn(ENDINGS),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
