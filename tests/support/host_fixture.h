// Test support: C++ helpers over the reference host's C test API (vqhost/reference_host.h), bound
// at run time to the instance that preload_host (module_loader.h) loaded, and a fixture with the
// normal host preloaded.
#pragma once

#include "vqhost/reference_host.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vidiv::test {

// Every call the host received since the last reset, in order. The texts stay the host's and
// are valid until the next reset.
std::vector<HostCall> host_calls();
// The CALL_HOST_REPORT calls alone.
std::vector<HostCall> reports();

void host_reset();
void host_answer(std::uint32_t code, std::int32_t result);
void host_config_put(const std::u16string& key, const std::u16string& value);
std::optional<std::u16string> host_config_find(const std::u16string& key);
bool host_config_load(const std::string& pathUtf8);
bool host_config_save(const std::string& pathUtf8);
// Why the last load or save failed ("" after a success).
std::string host_config_error();
void host_set_report_hook(void (*hook)(const HostCall* call, void* context), void* context);
void host_set_call_hook(void (*hook)(const HostCall* call, void* context), void* context);
void host_set_echo(bool on);

// A null text gives an empty string; compare the HostCall's textIsNull where that matters.
std::u16string to_u16(const vq_wchar* text);
// For readable assertion messages: UTF-8, with unpaired surrogates as U+FFFD.
std::string u8(const std::u16string& text);

// The normal host preloaded, its record and tree empty, every answer the default and no echo.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace vidiv::test
