// Unit tests of the call entry's object creation (src/entry/entry.cpp), called in-process so that
// the new object's settings path can be read and allocations can be made to fail.
#include "entry/entry.h"
#include "logger/logger.h"
#include "support/fail_allocations.h"
#include "support/module_reports.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace vidiv {
namespace {

using namespace vidiv::test;

// A value no successful or failed call is expected to leave behind: the 0 found after a failed
// creation must have been written by the call itself.
constexpr ObjectHandle UNTOUCHED = 0x5A5A5A5A;

class EntryCreation : public HostTest {
protected:
    // The settings path of the object that a create call made, which it then destroys; "<none>"
    // when the call failed.
    static std::u16string createdPath(std::uint32_t code, ObjCreateArgs record) {
        // The record is this function's own copy, so the handle written here and by the call
        // doesn't reach the caller's record.
        record.handle = UNTOUCHED;
        if (ModuleEntry(0, code, &record, 0) != 1) {
            return u"<none>";
        }
        // The handle is the object's address as a number, which lets the test read the path
        // directly. The text is copied into a string first, as the object is gone after the
        // destroy call.
        auto* object = reinterpret_cast<vqModuleHandle*>(record.handle);
        std::u16string path = object->path ? object->path.get() : u"<null>";
        EXPECT_EQ(ModuleEntry(0, CALL_OBJ_DESTROY, &record.handle, 0), 1);
        return path;
    }

    static ObjCreateArgs wide(const char16_t* name) {
        ObjCreateArgs record{};
        record.name = name;
        return record;
    }
    static ObjCreateArgs narrow(const char* name) {
        ObjCreateArgs record{};
        record.nameA = name;
        return record;
    }

    // Makes and drops one object under the counter. The result is the number of allocations to let
    // through so that the next one to fail is the first after the object's own.
    static long allocationsOfAnObject() {
        test::CountAllocations counting;
        libvqLog::create().reset();
        return counting.count();
    }
};

TEST_F(EntryCreation, TheNameBecomesTheSettingsPath) {
    EXPECT_EQ(createdPath(CALL_OBJ_CREATE, wide(nullptr)), u"default");
    EXPECT_EQ(createdPath(CALL_OBJ_CREATE, wide(u"")), u"default");
    EXPECT_EQ(createdPath(CALL_OBJ_CREATE, wide(u"abc")), u"abc");
    EXPECT_EQ(createdPath(CALL_OBJ_CREATE_A, narrow(nullptr)), u"default");
    EXPECT_EQ(createdPath(CALL_OBJ_CREATE_A, narrow("")), u"default");
    EXPECT_EQ(createdPath(CALL_OBJ_CREATE_A, narrow("abc")), u"abc");
    EXPECT_EQ(createdPath(CALL_OBJ_CREATE_A, narrow("apps/web server")), u"apps/web server");
    EXPECT_EQ(sent_reports(), SentReports{});
}

// One allocation to fail and the reports expected from it. For the narrow call, 0 fails the wide
// copy of the name, which sends no report; 1 lets that copy pass and fails the path copy, reported
// as ENOMEM.
struct FailedCreation {
    const char* what;
    std::uint32_t code;
    long allocationsAfterTheObject; // -1: the object's own allocations fail
    SentReports expected;
};

TEST_F(EntryCreation, FailedCreationLeavesNullInTheHandle) {
    // Measured rather than written as a number, so the cases still hit the same step when the
    // object itself allocates more or less.
    const long objectAllocations = allocationsOfAnObject();
    const FailedCreation cases[] = {
        {"object memory", CALL_OBJ_CREATE, -1, {{ENOMEM, u"[vqmodule]"}}},
        {"object memory, narrow", CALL_OBJ_CREATE_A, -1, {{ENOMEM, u"[vqmodule]"}}},
        {"path copy", CALL_OBJ_CREATE, 0, {{ENOMEM, u"[vqlog]"}}},
        {"wide copy of the narrow name", CALL_OBJ_CREATE_A, 0, {}},
        {"path copy, narrow", CALL_OBJ_CREATE_A, 1, {{ENOMEM, u"[vqlog]"}}},
    };
    for (const FailedCreation& test : cases) {
        // Drops the reports of the case before, since each case compares the whole list.
        host_reset();
        ObjCreateArgs record{};
        record.nameA = "abc";
        if (test.code == CALL_OBJ_CREATE) {
            record.name = u"abc";
        }
        record.handle = UNTOUCHED;
        {
            // The block ends the failing before the reports are fetched and compared, which may
            // allocate themselves.
            test::FailAllocations fail(test.allocationsAfterTheObject < 0
                                           ? 0
                                           : objectAllocations + test.allocationsAfterTheObject);
            EXPECT_EQ(ModuleEntry(0, test.code, &record, 0), 0) << test.what;
        }
        EXPECT_EQ(record.handle, 0u) << test.what;
        EXPECT_EQ(sent_reports(), test.expected) << test.what;
    }
}

} // namespace
} // namespace vidiv
