// Black-box tests of the module's descriptor and call entry: the built module loaded through the
// platform's loader, the reference host answering.
#include "support/bounded_call.h"
#include "support/host_fixture.h"
#include "support/module_loader.h"
#include "support/module_reports.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

using namespace vidiv::test;

// Each case sends call codes through the loaded module's entry and checks the answer, what the
// call wrote into the caller's record and which reports reached the host. Loops over calls that
// must report run host_reset() first in each pass, so the list compared belongs to that pass
// alone. Cases that expect silence skip the reset and compare once at the end, which covers every
// call before it.
class ModuleEntry : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no case calls into a
        // module that did not load.
        ASSERT_TRUE(module.loaded());
    }

    ObjectHandle create(const char16_t* name) {
        // The record starts zeroed, so a create that fails without writing a handle yields 0. The
        // check below is not fatal because ASSERT_ macros need a function returning void.
        ObjCreateArgs record{};
        record.name = name;
        EXPECT_EQ(module.call(0, CALL_OBJ_CREATE, &record), 1);
        return record.handle;
    }
    void destroy(ObjectHandle handle) { EXPECT_EQ(module.call(0, CALL_OBJ_DESTROY, &handle), 1); }

    LoadedModule module;
};

TEST_F(ModuleEntry, DescriptorNamesTheModuleAndItsEntry) {
    const ModuleInfo& info = module.info();
    EXPECT_EQ(info.tag, 0x76710000u);
    EXPECT_EQ(info.version, 0x07020A00u);
    EXPECT_STREQ(info.name, "VQ LOG Library");
    EXPECT_EQ(to_u16(info.wideName), u"VQ LOG Library");
    EXPECT_NE(info.entry, nullptr);
    EXPECT_EQ(info.flags, 0xFFC00000u);
    EXPECT_EQ(info.padding, 0u);
}

TEST_F(ModuleEntry, ModuleInfoGivesTheDescriptorsAddressWhateverTheTarget) {
    for (ObjectHandle target : {ObjectHandle{0}, ObjectHandle{0xFFFF}, CFG_SERVICE}) {
        // Null again in each pass, so an address left by an earlier target cannot satisfy the
        // comparison. That comparison is by address: a copy with equal fields would fail.
        const ModuleInfo* given = nullptr;
        EXPECT_EQ(module.call(target, CALL_MODULE_INFO, &given), 1);
        EXPECT_EQ(given, &module.info());
    }
    // Without a place for the address the call answers 0 but stays silent, unlike most refusals
    // here.
    EXPECT_EQ(module.call(0, CALL_MODULE_INFO, nullptr), 0);
    EXPECT_EQ(sent_reports(), SentReports{});
}

// Zeroed memory: an address that is not a pseudo-handle but holds no object's signature.
alignas(16) unsigned char notAnObject[256] = {};

TEST_F(ModuleEntry, ObjectCallsRejectTargetsThatAreNoObject) {
    // The first two lie below 0x10000, the least handle the create test accepts. The last is a
    // readable, aligned address above that bound, so its contents have to give it away.
    const ObjectHandle targets[] = {0,           0xFFFF,
                                    CFG_SERVICE, 0xFFFF0000u,
                                    0xFFFFFFFFu, reinterpret_cast<ObjectHandle>(notAnObject)};
    const std::uint32_t codes[] = {CALL_OBJ_GET,       CALL_OBJ_GET_A,     CALL_OBJ_SET,
                                   CALL_OBJ_SET_A,     CALL_OBJ_SAVE_PATH, CALL_OBJ_SAVE_PATH_A,
                                   CALL_OBJ_SAVE,      CALL_OBJ_SAVE_A,    CALL_OBJ_RESERVED1,
                                   CALL_OBJ_RESERVED2, 0x10030003,         0x10030005,
                                   CALL_LOG,           CALL_LOG_A};
    for (ObjectHandle target : targets) {
        for (std::uint32_t code : codes) {
            host_reset();
            // The arguments are null as well, yet the report expected names the object: the target
            // is judged before the record and before the code, known or not.
            EXPECT_EQ(module.call(target, code, nullptr), 0) << std::hex << target << " " << code;
            EXPECT_EQ(sent_reports(), (SentReports{{EINVAL, u"[vqmodule] (!obj)"}}))
                << std::hex << target << " " << code;
        }
    }
}

TEST_F(ModuleEntry, CreateGivesAnObjectForAnyName) {
    // The cast gives the list one element type; a bare nullptr beside string literals would not
    // deduce.
    for (const char16_t* name : {static_cast<const char16_t*>(nullptr), u"", u"abc"}) {
        ObjCreateArgs record{};
        record.name = name;
        EXPECT_EQ(module.call(0, CALL_OBJ_CREATE, &record), 1);
        EXPECT_GE(record.handle, 0x10000u);
        destroy(record.handle);
    }
    for (const char* name : {static_cast<const char*>(nullptr), "", "abc"}) {
        // Only the narrow name is filled in; the wide one stays null.
        ObjCreateArgs record{};
        record.nameA = name;
        EXPECT_EQ(module.call(0, CALL_OBJ_CREATE_A, &record), 1);
        EXPECT_GE(record.handle, 0x10000u);
        destroy(record.handle);
    }
    EXPECT_EQ(sent_reports(), SentReports{});
}

TEST_F(ModuleEntry, CreateWithoutARecordIsReported) {
    for (std::uint32_t code : {CALL_OBJ_CREATE, CALL_OBJ_CREATE_A}) {
        host_reset();
        EXPECT_EQ(module.call(0, code, nullptr), 0);
        EXPECT_EQ(sent_reports(), (SentReports{{EINVAL, u"[vqmodule]"}}));
    }
}

TEST_F(ModuleEntry, DestroyRejectsWhatIsNoObject) {
    // A null record is refused silently, while a record holding a bad handle is refused with a
    // report.
    EXPECT_EQ(module.call(0, CALL_OBJ_DESTROY, nullptr), 0);
    EXPECT_EQ(sent_reports(), SentReports{});
    for (ObjectHandle handle : {ObjectHandle{0}, ObjectHandle{0xFFFF}, CFG_SERVICE,
                                reinterpret_cast<ObjectHandle>(notAnObject)}) {
        host_reset();
        EXPECT_EQ(module.call(0, CALL_OBJ_DESTROY, &handle), 0);
        EXPECT_EQ(sent_reports(), (SentReports{{EINVAL, u"[vqmodule]"}}));
    }
}

TEST_F(ModuleEntry, DestroyEndsTheObjectAndLeavesTheSlot) {
    ObjectHandle handle = create(u"abc");
    const ObjectHandle slot = handle;
    // The object is named by the record, so a target that object calls reject does no harm here.
    EXPECT_EQ(module.call(0xFFFF, CALL_OBJ_DESTROY, &handle), 1);
    // The caller's variable keeps the old value, which no longer names a live object.
    EXPECT_EQ(handle, slot);
    EXPECT_EQ(sent_reports(), SentReports{});
}

// A follow-up write would wait for good if the rejected call had kept the lock; the object is
// then left as it is, since destroying it would wait as well.
TEST_F(ModuleEntry, MissingRecordsAreReportedAndReleaseTheLock) {
    const ObjectHandle logger = create(u"abc");
    ValueAssign assignment{u"nosuchproperty", u"1"};
    for (std::uint32_t code :
         {CALL_OBJ_GET, CALL_OBJ_GET_A, CALL_OBJ_SET, CALL_OBJ_SET_A, CALL_OBJ_SAVE_PATH,
          CALL_OBJ_SAVE_PATH_A, CALL_OBJ_SAVE, CALL_OBJ_SAVE_A}) {
        host_reset();
        EXPECT_EQ(module.call(logger, code, nullptr), 0) << std::hex << code;
        EXPECT_EQ(sent_reports(), (SentReports{{EINVAL, u"[vqlog]"}})) << std::hex << code;
        // Neither answer is -1, so the 0 expected below proves that the follow-up returned and was
        // refused for its unknown property.
        std::int32_t followUp = -1;
        ASSERT_TRUE(returns_in_time([&] {
            followUp = module.call(logger, CALL_OBJ_SET, &assignment);
        })) << "the lock is still held after "
            << std::hex << code;
        EXPECT_EQ(followUp, 0) << std::hex << code;
    }
    destroy(logger);
}

TEST_F(ModuleEntry, ReservedCallsAreNotSupported) {
    const ObjectHandle logger = create(u"abc");
    int record = 0;
    for (std::uint32_t code : {CALL_OBJ_RESERVED1, CALL_OBJ_RESERVED2}) {
        // Both a null and a real record get the same report, so the refusal does not come from a
        // missing record.
        for (void* args : {static_cast<void*>(nullptr), static_cast<void*>(&record)}) {
            host_reset();
            EXPECT_EQ(module.call(logger, code, args), 0) << std::hex << code;
            EXPECT_EQ(sent_reports(), (SentReports{{EINVAL, u"[vqlog]"}})) << std::hex << code;
        }
    }
    destroy(logger);
}

// Codes the entry does not know, also those between its own, go to the object's custom call,
// which reports them as unknown with the code in eight hexadecimal digits.
TEST_F(ModuleEntry, UnknownCodesReachTheCustomCall) {
    const ObjectHandle logger = create(u"abc");
    for (std::uint32_t code : {0x10030003u, 0x10030005u, 0x10030006u, 0x10030007u}) {
        host_reset();
        EXPECT_EQ(module.call(logger, code, nullptr, 99), 0) << std::hex << code;
        const SentReports sent = sent_reports();
        // Fatal, since the lines below read the first report.
        ASSERT_EQ(sent.size(), 1u) << std::hex << code;
        EXPECT_EQ(sent[0].code, 0x1011);
        // Eight digits and the terminator: 0x10030003 becomes "10030003".
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(code));
        const std::string text = u8(sent[0].text);
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix; the digits may stand anywhere.
        EXPECT_EQ(text.rfind("[vqlog] ", 0), 0u) << text;
        EXPECT_NE(text.find(digits), std::string::npos) << text;
    }
    destroy(logger);
}

} // namespace
