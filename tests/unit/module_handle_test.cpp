// Unit tests of the object frame (src/module/module_handle.cpp, module_path.cpp): the slot
// defaults and their reports (the narrow slots reach the wide defaults), the settings path
// operations, and the teardown under the lock.
#include "base/memory.h"
#include "module/module_handle.h"
#include "support/fail_allocations.h"
#include "support/lock_waits.h"
#include "support/module_reports.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace vidiv {
namespace {

using namespace vidiv::test;

// A frame that counts its settings loads and answers them as told.
class CountingFrame : public vqModuleHandle {
public:
    // Stands in for the real load, so that the path tests can tell whether setPath reached it and
    // what it does with the answer.
    bool loadSettings() override {
        ++loads;
        return loadAnswer;
    }
    int loads = 0;
    bool loadAnswer = true;
};

// An object without a path gives "<null>", because a string cannot be built from a null pointer.
std::u16string path_of(const vqModuleHandle& object) {
    return object.path ? std::u16string(object.path.get()) : u"<null>";
}

class ModuleFrame : public HostTest {
protected:
    // Created with the fixture, so it exists before SetUp runs and is destroyed after TearDown,
    // unless a test releases it.
    std::unique_ptr<CountingFrame> frame{new CountingFrame};
};

// One call on a frame, with its answer and the exact reports it must send; the slot name only
// labels a failure.
struct DefaultCase {
    const char* slot;
    std::function<bool(vqModuleHandle&)> call;
    bool result;
    SentReports expected;
};

TEST_F(ModuleFrame, DefaultsAnswerWhatTheObjectDoesNotProvide) {
    // The loadSettings case names the base class because CountingFrame overrides that slot, and a
    // plain call would reach the override. Custom call codes are reported as eight hexadecimal
    // digits, so 0xabc is padded to 00000abc.
    const DefaultCase cases[] = {
        {"loadSettings",
         [](vqModuleHandle& o) { return o.vqModuleHandle::loadSettings(); },
         true,
         {}},
        {"getProperty",
         [](vqModuleHandle& o) {
             ValueQuery query{u"ident", nullptr, 0, 0};
             return o.getProperty(&query);
         },
         false,
         {{EINVAL, u"[vqlog] (property name: 'ident')"}}},
        {"setProperty",
         [](vqModuleHandle& o) {
             ValueAssign assignment{u"file", u"x.log"};
             return o.setProperty(&assignment);
         },
         false,
         {{EINVAL, u"[vqlog] (property name: 'file')"}}},
        {"saveSettings",
         [](vqModuleHandle& o) {
             SaveArgs save{u"cfg", 0, 0};
             return o.saveSettings(&save);
         },
         true,
         {}},
        {"getPropertyA",
         [](vqModuleHandle& o) {
             char buffer[8] = "keep";
             ValueQueryA query{"ident", buffer, sizeof buffer, 0};
             // The case expects false, which needs both halves to be false: the slot refused and
             // the buffer still holds "keep".
             return o.getPropertyA(&query) || std::string(buffer) != "keep";
         },
         false,
         {{EINVAL, u"[vqlog] (property name: 'ident')"}}},
        {"setPropertyA",
         [](vqModuleHandle& o) {
             ValueAssignA assignment{"filter", "3"};
             return o.setPropertyA(&assignment);
         },
         false,
         {{EINVAL, u"[vqlog] (property name: 'filter')"}}},
        {"saveSettingsA",
         [](vqModuleHandle& o) {
             SaveArgsA save{"cfg/a", 0, 0};
             return o.saveSettingsA(&save);
         },
         true,
         {}},
        {"reservedCall1",
         [](vqModuleHandle& o) { return o.reservedCall1(); },
         false,
         {{EINVAL, u"[vqlog]"}}},
        {"reservedCall2",
         [](vqModuleHandle& o) { return o.reservedCall2(); },
         false,
         {{EINVAL, u"[vqlog]"}}},
        {"customCall",
         [](vqModuleHandle& o) { return o.customCall(0x10030003, nullptr, 7); },
         false,
         {{0x1011, u"[vqlog] (10030003)"}}},
        {"customCall, short code",
         [](vqModuleHandle& o) { return o.customCall(0xabc, nullptr, 0); },
         false,
         {{0x1011, u"[vqlog] (00000abc)"}}},
    };
    for (const DefaultCase& test : cases) {
        // Drops the reports of the case before, so that each comparison sees those of one call.
        host_reset();
        EXPECT_EQ(test.call(*frame), test.result) << test.slot;
        EXPECT_EQ(sent_reports(), test.expected) << test.slot;
    }
}

struct PathCase {
    const char16_t* text;
    const char16_t* expected;
};

TEST_F(ModuleFrame, SetPathStoresTheNameAndLoadsTheSettings) {
    // A null and an empty name both fall back to "default"; other text is stored as given.
    const PathCase cases[] = {{nullptr, u"default"}, {u"", u"default"}, {u"a/b", u"a/b"}};
    int loads = 0;
    for (const PathCase& test : cases) {
        EXPECT_TRUE(frame->setPath(test.text));
        EXPECT_EQ(path_of(*frame), test.expected);
        // Each call must load exactly once, the two that fall back to "default" included, so the
        // count goes 1, 2, 3.
        EXPECT_EQ(frame->loads, ++loads);
    }
    EXPECT_EQ(sent_reports(), SentReports{});
}

TEST_F(ModuleFrame, SetPathAnswersWithTheLoad) {
    frame->loadAnswer = false;
    EXPECT_FALSE(frame->setPath(u"x"));
    // A failed load does not undo the new path: only the return value tells the caller about it.
    EXPECT_EQ(path_of(*frame), u"x");
}

TEST_F(ModuleFrame, SetPathWithItsOwnPathKeepsIt) {
    ASSERT_TRUE(frame->setPath(u"cfg/logger"));
    // The argument points into the text that is being replaced, so setPath must not release the
    // old path before it has finished with the new one.
    EXPECT_TRUE(frame->setPath(frame->path.get()));
    EXPECT_EQ(path_of(*frame), u"cfg/logger");
}

TEST_F(ModuleFrame, SetPathWhoseCopyFailsLeavesNoPathAndDoesNotLoad) {
    ASSERT_TRUE(frame->setPath(u"old"));
    {
        // No allocation is allowed inside this block. It ends before the checks, which build
        // strings of their own.
        test::FailAllocations fail(0);
        EXPECT_FALSE(frame->setPath(u"new"));
    }
    // Neither the old path nor the new one is left, and the load count of 1 comes from the first
    // setPath alone.
    EXPECT_FALSE(frame->path);
    EXPECT_EQ(frame->loads, 1);
    EXPECT_EQ(sent_reports(), (SentReports{{ENOMEM, u"[vqlog]"}}));
}

TEST_F(ModuleFrame, AppendSubPathExtendsThePathWithoutLoading) {
    // Null gives "default", the base that the two calls below extend, first to "default/x" and
    // then to "default/x/y".
    ASSERT_TRUE(frame->setPath(nullptr));
    EXPECT_TRUE(frame->appendSubPath(u"x"));
    EXPECT_EQ(path_of(*frame), u"default/x");
    EXPECT_TRUE(frame->appendSubPath(u"y"));
    EXPECT_EQ(path_of(*frame), u"default/x/y");
    EXPECT_EQ(frame->loads, 1);
    EXPECT_EQ(sent_reports(), SentReports{});
}

TEST_F(ModuleFrame, AppendSubPathRejectsAnEmptySubPath) {
    ASSERT_TRUE(frame->setPath(u"p"));
    // The cast gives both list elements the same type, without which the list's type could not be
    // deduced. Null and empty text must be refused alike, with the path untouched.
    for (const char16_t* sub : {static_cast<const char16_t*>(nullptr), u""}) {
        host_reset();
        EXPECT_FALSE(frame->appendSubPath(sub));
        EXPECT_EQ(path_of(*frame), u"p");
        EXPECT_EQ(sent_reports(), (SentReports{{EINVAL, u"[vqlog] Empty subpath!"}}));
    }
}

TEST_F(ModuleFrame, AppendSubPathThatCannotGrowReleasesThePath) {
    ASSERT_TRUE(frame->setPath(u"p"));
    {
        test::FailAllocations fail(0);
        EXPECT_FALSE(frame->appendSubPath(u"x"));
    }
    // Growing is not all or nothing: when it fails, "p" is lost as well, and a later append meets
    // the case of the next test until setPath is called again.
    EXPECT_FALSE(frame->path);
    EXPECT_EQ(sent_reports(), (SentReports{{ENOMEM, u"[vqlog]"}}));
}

// Possible only after a failed allocation: there is nothing to extend.
TEST_F(ModuleFrame, AppendSubPathWithoutAPathFails) {
    EXPECT_FALSE(frame->appendSubPath(u"x"));
    EXPECT_FALSE(frame->path);
    // Also EINVAL, but without the "Empty subpath!" text, which tells a missing path from a
    // missing sub-path.
    EXPECT_EQ(sent_reports(), (SentReports{{EINVAL, u"[vqlog]"}}));
}

// The teardown takes the lock exclusively, so it waits for a call still inside it.
TEST_F(ModuleFrame, TeardownWaitsForAReaderInsideTheLock) {
    // Ownership passes to the thread below, which deletes the object; the fixture must not delete
    // it a second time.
    CountingFrame* object = frame.release();
    ASSERT_TRUE(object->setPath(u"p"));
    // Taken before the thread starts, so that the destructor is certain to find the lock held.
    object->lockShared();
    std::atomic<bool> asked{false};
    std::atomic<bool> gone{false};
    std::thread destroyer([&] {
        asked = true;
        delete object;
        gone = true;
    });
    // The flag is set just before the delete, so it shows only that the thread got that far; the
    // next check then watches for a teardown that does not wait.
    EXPECT_TRUE(becomes_true(asked));
    EXPECT_TRUE(stays_false(gone));
    // The last use of the object here, as the destructor may free it from this point on. The join
    // keeps the two flags, captured by reference, alive until the thread is done.
    object->unlock();
    destroyer.join();
}

} // namespace
} // namespace vidiv
