// Stress test of the file sink: the part of one writer process. Caller: many_writers_test.cpp,
// in a child in the role WRITER_ROLE + process.
#pragma once

#include <cstdint>
#include <filesystem>

namespace vidiv::test {

// Loads the module with the reference host, creates the process's loggers and sets their
// properties for the shared file with the size limit `maxFileSize`, marks itself ready, waits for
// the start and then logs its share of the records from THREADS threads. Failures are the running
// test's.
void write_share(int process, std::int64_t maxFileSize, const std::filesystem::path& directory);

} // namespace vidiv::test
