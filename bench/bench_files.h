// Benchmarks: the directory of the file-sink benchmarks' files and a file of its own for each
// benchmark. Callers: file_sink_bench.cpp, writers_bench.cpp.
#pragma once

#include <filesystem>
#include <string>

namespace bench {

// Set by main before any benchmark runs.
extern std::filesystem::path benchDirectory;

// A file in benchDirectory, removed with its backups when made and when done.
class BenchFile {
public:
    explicit BenchFile(const char* name);
    ~BenchFile();
    BenchFile(const BenchFile&) = delete;
    BenchFile& operator=(const BenchFile&) = delete;
    std::string path() const { return path_.string(); }

private:
    void remove() const;
    std::filesystem::path path_;
};

} // namespace bench
