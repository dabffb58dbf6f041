// Black-box test support for the logger's settings suites: the loaded module with loggers made
// after the test has seeded the host's tree, their property and save calls, and the configuration
// calls the host received.
#pragma once

#include "support/host_fixture.h"
#include "support/module_loader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vidiv::test {

// A configuration write as the host received it: key and value.
using ConfigWrite = std::pair<std::u16string, std::u16string>;

class LoggerTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_TRUE(module.loaded());
    }
    void TearDown() override {
        for (ObjectHandle logger : loggers) {
            module.call(0, CALL_OBJ_DESTROY, &logger);
        }
        HostTest::TearDown();
    }

    // A logger named `name`, destroyed with the test; 0 (and a failure) when creation fails.
    ObjectHandle create(const char16_t* name = u"default") {
        ObjCreateArgs record{};
        record.name = name;
        EXPECT_EQ(module.call(0, CALL_OBJ_CREATE, &record), 1);
        if (record.handle != 0) {
            loggers.push_back(record.handle);
        }
        return record.handle;
    }
    bool set(ObjectHandle logger, const char16_t* name, const char16_t* value) {
        ValueAssign assignment{name, value};
        return module.call(logger, CALL_OBJ_SET, &assignment) == 1;
    }
    // The value read with the given capacity, or nothing when the read failed.
    std::optional<std::u16string> get(ObjectHandle logger, const char16_t* name,
                                      int capacity = 600) {
        std::vector<char16_t> buffer(static_cast<std::size_t>(capacity) + 1, u'#');
        ValueQuery query{name, buffer.data(), capacity, 0};
        if (module.call(logger, CALL_OBJ_GET, &query) != 1) {
            return std::nullopt;
        }
        return std::u16string(buffer.data());
    }
    bool save(ObjectHandle logger, const char16_t* root) {
        SaveArgs save{root, 0, 0};
        return module.call(logger, CALL_OBJ_SAVE, &save) == 1;
    }

    LoadedModule module;
    std::vector<ObjectHandle> loggers;
};

// The keys of the configuration reads the host received, in order.
inline std::vector<std::u16string> config_reads() {
    std::vector<std::u16string> keys;
    for (const HostCall& call : host_calls()) {
        if (call.code == CALL_CFG_GET) {
            keys.push_back(to_u16(call.text));
        }
    }
    return keys;
}

// The configuration writes the host received, in order.
inline std::vector<ConfigWrite> config_writes() {
    std::vector<ConfigWrite> writes;
    for (const HostCall& call : host_calls()) {
        if (call.code == CALL_CFG_SET) {
            writes.emplace_back(to_u16(call.text), to_u16(call.value));
        }
    }
    return writes;
}

} // namespace vidiv::test
