// Black-box tests of the locking at the call entry: reads of one object run together, a write
// runs alone and is preferred to later reads, each object code takes the lock in its own mode,
// custom calls take no lock. Each call is held inside the object by the report it sends, in the
// reference host's report hook.
#include "support/host_fixture.h"
#include "support/lock_waits.h"
#include "support/module_loader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vidiv::test;

// The calls a test holds, each known by a marker in the report text it causes.
struct HeldCalls {
    static constexpr int COUNT = 4;
    const char* markers[COUNT] = {"first-reader", "second-reader", "the-writer", "late-reader"};
    std::atomic<bool> arrived[COUNT] = {};
    std::atomic<bool> released[COUNT] = {};
};

void hold_in_report(const HostCall* call, void* context) {
    auto& held = *static_cast<HeldCalls*>(context);
    const std::string text = u8(to_u16(call->text));
    for (int index = 0; index < HeldCalls::COUNT; ++index) {
        if (text.find(held.markers[index]) != std::string::npos) {
            held.arrived[index] = true;
            while (!held.released[index]) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }
}

class ModuleLocking : public HostTest {
protected:
    enum { FIRST_READER, SECOND_READER, WRITER, LATE_READER };

    void SetUp() override {
        HostTest::SetUp();
        ASSERT_TRUE(module.loaded());
        ObjCreateArgs record{};
        record.name = u"locking";
        ASSERT_EQ(module.call(0, CALL_OBJ_CREATE, &record), 1);
        logger = record.handle;
        host_set_report_hook(hold_in_report, &held);
    }
    void TearDown() override {
        for (std::atomic<bool>& release : held.released) {
            release = true;
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        host_set_report_hook(nullptr, nullptr);
        module.call(0, CALL_OBJ_DESTROY, &logger);
        HostTest::TearDown();
    }

    // Property calls with an unknown name: the object reports the name from inside the lock.
    void startRead(int which) {
        threads.emplace_back([this, which] {
            std::u16string name = toName(held.markers[which]);
            ValueQuery query{name.c_str(), nullptr, 0, 0};
            module.call(logger, CALL_OBJ_GET, &query);
        });
    }
    void startWrite(int which) {
        threads.emplace_back([this, which] {
            std::u16string name = toName(held.markers[which]);
            ValueAssign assignment{name.c_str(), u"1"};
            module.call(logger, CALL_OBJ_SET, &assignment);
        });
    }
    static std::u16string toName(const char* marker) {
        return std::u16string(marker, marker + std::char_traits<char>::length(marker));
    }

    LoadedModule module;
    ObjectHandle logger = 0;
    HeldCalls held;
    std::vector<std::thread> threads;
    std::atomic<bool> customCallAnswered{false};
};

TEST_F(ModuleLocking, ReadsShareTheObjectAndAWriteWaitsForThemAndIsPreferred) {
    startRead(FIRST_READER);
    startRead(SECOND_READER);
    ASSERT_TRUE(becomes_true(held.arrived[FIRST_READER]));
    ASSERT_TRUE(becomes_true(held.arrived[SECOND_READER]));

    startWrite(WRITER);
    EXPECT_TRUE(stays_false(held.arrived[WRITER]));
    startRead(LATE_READER);
    EXPECT_TRUE(stays_false(held.arrived[LATE_READER]));

    held.released[FIRST_READER] = true;
    EXPECT_TRUE(stays_false(held.arrived[WRITER])) << "one reader is still inside";
    held.released[SECOND_READER] = true;
    EXPECT_TRUE(becomes_true(held.arrived[WRITER]));
    EXPECT_TRUE(stays_false(held.arrived[LATE_READER])) << "a read must wait for the write";
    held.released[WRITER] = true;
    EXPECT_TRUE(becomes_true(held.arrived[LATE_READER]));
}

// The call under test is known by its thread: the reserved calls, and the entry's rejection of a
// missing record, report no text of their own.
thread_local bool onHeldThread = false;

struct HeldCall {
    std::atomic<bool> arrived{false};
    std::atomic<bool> released{false};
};

void hold_own_report(const HostCall*, void* context) {
    if (!onHeldThread) {
        return;
    }
    auto& held = *static_cast<HeldCall*>(context);
    held.arrived = true;
    while (!held.released) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

struct LockMode {
    const char* name;
    std::uint32_t code;
    bool shared;
};

void PrintTo(const LockMode& mode, std::ostream* out) {
    *out << mode.name;
}

// A record that makes the call report from inside the object: a property name that the logger
// does not know. The saves go without one, as the entry rejects that from inside the lock too; with
// a record they may succeed without a word. The reserved calls read none.
void* record_for(std::uint32_t code) {
    static ValueQuery query{u"held", nullptr, 0, 0};
    static ValueQueryA queryA{"held", nullptr, 0, 0};
    static ValueAssign assignment{u"held", u"1"};
    static ValueAssignA assignmentA{"held", "1"};
    switch (code) {
    case CALL_OBJ_GET:
        return &query;
    case CALL_OBJ_GET_A:
        return &queryA;
    case CALL_OBJ_SET:
        return &assignment;
    case CALL_OBJ_SET_A:
        return &assignmentA;
    default:
        return nullptr;
    }
}

class ModuleLockMode : public ModuleLocking, public ::testing::WithParamInterface<LockMode> {
protected:
    void SetUp() override {
        ModuleLocking::SetUp();
        host_set_report_hook(hold_own_report, &heldCall);
    }
    void TearDown() override {
        heldCall.released = true;
        ModuleLocking::TearDown();
    }

    HeldCall heldCall;
    std::atomic<bool> readAnswered{false};
};

// While the call under test is held inside the object, a read gets in only beside a shared call.
TEST_P(ModuleLockMode, CallHoldsTheObjectInItsMode) {
    const LockMode& mode = GetParam();
    threads.emplace_back([this, &mode] {
        onHeldThread = true;
        module.call(logger, mode.code, record_for(mode.code));
    });
    ASSERT_TRUE(becomes_true(heldCall.arrived));

    threads.emplace_back([this] {
        ValueQuery query{u"reader", nullptr, 0, 0};
        module.call(logger, CALL_OBJ_GET, &query);
        readAnswered = true;
    });
    if (mode.shared) {
        EXPECT_TRUE(becomes_true(readAnswered)) << "a read waits for a shared call";
    } else {
        EXPECT_TRUE(stays_false(readAnswered)) << "a read got in beside an exclusive call";
    }
    heldCall.released = true;
    EXPECT_TRUE(becomes_true(readAnswered));
}

INSTANTIATE_TEST_SUITE_P(ObjectCodes, ModuleLockMode,
                         ::testing::Values(LockMode{"Get", CALL_OBJ_GET, true},
                                           LockMode{"GetA", CALL_OBJ_GET_A, true},
                                           LockMode{"Set", CALL_OBJ_SET, false},
                                           LockMode{"SetA", CALL_OBJ_SET_A, false},
                                           LockMode{"SavePath", CALL_OBJ_SAVE_PATH, false},
                                           LockMode{"SavePathA", CALL_OBJ_SAVE_PATH_A, false},
                                           LockMode{"Save", CALL_OBJ_SAVE, false},
                                           LockMode{"SaveA", CALL_OBJ_SAVE_A, false},
                                           LockMode{"Reserved1", CALL_OBJ_RESERVED1, false},
                                           LockMode{"Reserved2", CALL_OBJ_RESERVED2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// An unknown code goes to the object's custom call while a write holds the object.
TEST_F(ModuleLocking, CustomCallsDoNotWaitForTheLock) {
    startWrite(WRITER);
    ASSERT_TRUE(becomes_true(held.arrived[WRITER]));
    threads.emplace_back([this] {
        EXPECT_EQ(module.call(logger, 0x10030003, nullptr), 0);
        customCallAnswered = true;
    });
    EXPECT_TRUE(becomes_true(customCallAnswered));
    held.released[WRITER] = true;
}

} // namespace
