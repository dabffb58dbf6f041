// Stress test of the file sink: the part of one writer process. Caller: many_writers_test.cpp,
// in a child in the role WRITER_ROLE + process.
#pragma once

#include "stress/many_writers.h"

#include <filesystem>

namespace vidiv::test {

// Loads the module with the reference host, creates the process's loggers of a run of `shape`
// and sets their properties for the shared file with its size limit, marks itself ready, waits
// for the start and then logs its share of the records from the run's threads. Failures are the
// running test's.
void write_share(int process, const RunShape& shape, const std::filesystem::path& directory);

} // namespace vidiv::test
