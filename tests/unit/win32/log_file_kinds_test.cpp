// What the open of a log file finds out about it on Windows (src/platform/win32/log_file.cpp): the
// null device and a named pipe are streams, which the file sink keeps open and never locks, sizes
// or rotates.
#include "platform/platform.h"

#include "support/open_log_file.h"

#include <gtest/gtest.h>

#include <string>
#include <windows.h>

namespace vidiv {
namespace {

using platform::LogFile;

TEST(LogFileKinds, NullDeviceAndNamedPipeAreStreams) {
    const std::string id = std::to_string(GetCurrentProcessId());
    const std::u16string pipe = u"\\\\.\\pipe\\vidiv-kinds-" + std::u16string(id.begin(), id.end());
    const HANDLE server =
        CreateNamedPipeW(reinterpret_cast<const wchar_t*>(pipe.c_str()), PIPE_ACCESS_INBOUND,
                         PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    for (const std::u16string& path : {std::u16string(u"NUL"), pipe}) {
        LogFile file{};
        ASSERT_TRUE(test::open_log_file(path, file));
        EXPECT_TRUE(file.stream);
        EXPECT_FALSE(file.regular);
        platform::log_file_close(file);
    }
    CloseHandle(server);
}

} // namespace
} // namespace vidiv
