// Black-box tests of the rule that the module calls into the host only while it holds none of its
// locks: a host whose report handler or configuration-write handler calls back into the same
// logger (reads, writes and logs through it) is answered at once, and every call answers as
// documented. Each case is one outer call that makes the host hear from the module; the handler
// calls back from the first call it hears of.
#include "support/bounded_call.h"
#include "support/host_fixture.h"
#include "support/module_loader.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>

namespace {

using namespace vidiv::test;

struct CallBack {
    LoadedModule* module = nullptr;
    ObjectHandle logger = 0;
    std::atomic<bool> inside{false};
    std::atomic<bool> armed{false};
    // What the calls made from the handler answered.
    std::int32_t set = -1;
    std::int32_t get = -1;
    std::u16string value;
    std::int32_t logged = -1;
};

void call_back(const HostCall* call, void* context) {
    auto& back = *static_cast<CallBack*>(context);
    if ((call->code != CALL_HOST_REPORT && call->code != CALL_CFG_SET) || !back.armed ||
        back.inside.exchange(true)) {
        return;
    }
    back.armed = false;
    ValueAssign assignment{u"maxfilenum", u"7"};
    back.set = back.module->call(back.logger, CALL_OBJ_SET, &assignment);
    char16_t buffer[16] = {};
    ValueQuery query{u"maxfilenum", buffer, 16, 0};
    back.get = back.module->call(back.logger, CALL_OBJ_GET, &query);
    back.value = buffer;
    back.logged = back.module->log(back.logger, 5, u"from the handler");
    back.inside = false;
}

struct OuterCall {
    const char* name;
    std::uint32_t code;
    // The record of the call; null where the call takes none or is given none.
    void* (*record)();
    std::int32_t answer;
};

void PrintTo(const OuterCall& call, std::ostream* out) {
    *out << call.name;
}

void* unknown_query() {
    static ValueQuery query{u"unknown", nullptr, 0, 0};
    return &query;
}
void* unknown_query_narrow() {
    static ValueQueryA query{"unknown", nullptr, 0, 0};
    return &query;
}
void* unknown_assignment() {
    static ValueAssign assignment{u"unknown", u"1"};
    return &assignment;
}
void* unknown_assignment_narrow() {
    static ValueAssignA assignment{"unknown", "1"};
    return &assignment;
}
void* save_root() {
    static SaveArgs save{u"saved", 0, 0};
    return &save;
}
void* save_root_narrow() {
    static SaveArgsA save{"saved", 0, 0};
    return &save;
}
void* save_path() {
    static const vq_wchar* path = u"saved";
    return &path;
}
void* save_path_narrow() {
    static const char* path = "saved";
    return &path;
}
void* none() {
    return nullptr;
}

class HostCallbacks : public HostTest, public ::testing::WithParamInterface<OuterCall> {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_TRUE(module.loaded());
        ObjCreateArgs record{};
        record.name = u"callbacks";
        ASSERT_EQ(module.call(0, CALL_OBJ_CREATE, &record), 1);
        back.module = &module;
        back.logger = record.handle;
        // "$L" makes the level part of the name: an error record meets a directory, the
        // handler's information record a file.
        std::filesystem::create_directory(std::filesystem::path(directory.join(u"ERRO")));
        const std::u16string file = directory.join(u"$L");
        ValueAssign assignment{u"file", file.c_str()};
        ValueAssign format{u"format", u"$M"};
        ASSERT_EQ(module.call(back.logger, CALL_OBJ_SET, &assignment), 1);
        ASSERT_EQ(module.call(back.logger, CALL_OBJ_SET, &format), 1);
        host_set_call_hook(call_back, &back);
    }
    void TearDown() override {
        host_set_call_hook(nullptr, nullptr);
        module.call(0, CALL_OBJ_DESTROY, &back.logger);
        HostTest::TearDown();
    }

    LoadedModule module;
    TempDir directory;
    CallBack back;
};

TEST_P(HostCallbacks, HandlerMayGetSetAndLogOnTheSameLogger) {
    const OuterCall& outer = GetParam();
    std::int32_t answer = -1;
    back.armed = true;
    ASSERT_TRUE(returns_in_time([&] {
        answer = outer.code == CALL_LOG ? module.log(back.logger, 3, u"into a directory")
                                        : module.call(back.logger, outer.code, outer.record());
    })) << "the module waits for itself";
    EXPECT_EQ(answer, outer.answer);
    EXPECT_FALSE(back.armed) << "the host heard nothing";
    EXPECT_EQ(back.set, 1);
    EXPECT_EQ(back.get, 1);
    EXPECT_EQ(back.value, u"7");
    EXPECT_EQ(back.logged, 1);
    EXPECT_EQ(directory.files().at("INFO"), "from the handler\n");
}

INSTANTIATE_TEST_SUITE_P(
    ObjectCodes, HostCallbacks,
    ::testing::Values(OuterCall{"GetUnknown", CALL_OBJ_GET, unknown_query, 0},
                      OuterCall{"GetUnknownNarrow", CALL_OBJ_GET_A, unknown_query_narrow, 0},
                      OuterCall{"GetWithoutRecord", CALL_OBJ_GET, none, 0},
                      OuterCall{"SetUnknown", CALL_OBJ_SET, unknown_assignment, 0},
                      OuterCall{"SetUnknownNarrow", CALL_OBJ_SET_A, unknown_assignment_narrow, 0},
                      OuterCall{"SetWithoutRecord", CALL_OBJ_SET, none, 0},
                      OuterCall{"Reserved1", CALL_OBJ_RESERVED1, none, 0},
                      OuterCall{"Reserved2", CALL_OBJ_RESERVED2, none, 0},
                      OuterCall{"Save", CALL_OBJ_SAVE, save_root, 1},
                      OuterCall{"SaveNarrow", CALL_OBJ_SAVE_A, save_root_narrow, 1},
                      OuterCall{"SavePath", CALL_OBJ_SAVE_PATH, save_path, 1},
                      OuterCall{"SavePathNarrow", CALL_OBJ_SAVE_PATH_A, save_path_narrow, 1},
                      OuterCall{"LogFailing", CALL_LOG, none, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

struct Destroyer {
    LoadedModule* module = nullptr;
    ObjectHandle logger = 0;
    std::int32_t destroyed = -1;
};

void destroy_on_report(const HostCall* call, void* context) {
    auto& destroyer = *static_cast<Destroyer*>(context);
    if (call->code == CALL_HOST_REPORT && destroyer.destroyed == -1) {
        destroyer.destroyed = destroyer.module->call(0, CALL_OBJ_DESTROY, &destroyer.logger);
    }
}

// The logger that is still inside a call goes when that call has left it; its handle is refused
// from the destroy on.
TEST_F(HostTest, HandlerMayDestroyTheLoggerWhoseCallItHears) {
    LoadedModule module;
    ASSERT_TRUE(module.loaded());
    ObjCreateArgs record{};
    record.name = u"destroyed";
    ASSERT_EQ(module.call(0, CALL_OBJ_CREATE, &record), 1);
    Destroyer destroyer{&module, record.handle};
    host_set_call_hook(destroy_on_report, &destroyer);
    ValueAssign assignment{u"unknown", u"1"};
    std::int32_t answer = -1;
    ASSERT_TRUE(returns_in_time(
        [&] { answer = module.call(destroyer.logger, CALL_OBJ_SET, &assignment); }));
    host_set_call_hook(nullptr, nullptr);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(destroyer.destroyed, 1);
    host_reset();
    EXPECT_EQ(module.log(destroyer.logger, 5, u"too late"), 0);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(to_u16(reports()[0].text), u"[vqmodule] (!obj)");
}

} // namespace
