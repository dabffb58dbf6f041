// Benchmarks: spdlog's multi-threaded basic file sink with the module's record in its terms,
// flushing every record. It keeps the file open, so it shows what the safety between processes
// costs, not a target. Callers: file_sink_bench.cpp, writers_bench.cpp.
#pragma once

#include <spdlog/logger.h>

#include <string>

namespace bench {

class SpdlogPeer {
public:
    explicit SpdlogPeer(const std::string& file);
    // The benchmark's record from `client`.
    void log(const char* client);

private:
    spdlog::logger logger_;
};

} // namespace bench
