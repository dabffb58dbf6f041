// Benchmarks: the benchmarks' files; see bench_files.h.
#include "bench_files.h"

namespace bench {

// Deletes a benchmark's file and its numbered backups before and after use, so line counts never
// include an earlier run's leftovers.
std::filesystem::path benchDirectory;

BenchFile::BenchFile(const char* name) : path_(benchDirectory / name) {
    remove();
}

BenchFile::~BenchFile() {
    remove();
}

void BenchFile::remove() const {
    // Failed removals are ignored rather than thrown.
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
    for (int backup = 1; backup <= 3; ++backup) {
        std::filesystem::remove(path_.string() + "." + std::to_string(backup), ignored);
    }
}

} // namespace bench
