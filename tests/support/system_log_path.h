// Test support: a socket of the test in place of the system log's, through the seam table's
// entry system_log_path. Only the POSIX event log reads it; on Windows it changes nothing.
#pragma once

#include "base/seams.h"

#include <gtest/gtest.h>

#include <string>

namespace vidiv::test {

inline std::string& system_log_path_stand_in() {
    static std::string path;
    return path;
}

inline const char* system_log_path_stand_in_text() {
    return system_log_path_stand_in().c_str();
}

// Puts `path` in place of the system log's socket path; null gives the system's back. The entry
// is taken out while the text changes, so that no reader sees it half written.
inline void set_system_log_path(const char* path) {
    EXPECT_TRUE(seam_set("system_log_path", nullptr));
    if (path != nullptr) {
        system_log_path_stand_in() = path;
        EXPECT_TRUE(seam_set("system_log_path", &system_log_path_stand_in_text));
    }
}

} // namespace vidiv::test
