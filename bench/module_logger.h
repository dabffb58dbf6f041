// Benchmarks: a logger of the built module (vidiv.so beside the program, loaded through the
// platform's loader with the reference host linked in) writing the benchmark's record to a file.
// Callers: file_sink_bench.cpp, writers_bench.cpp, contention.cpp and wine_bench.cpp.
#pragma once

#include "vqlog/vqlog.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace bench {

// The record of every benchmark: level 5, a source position and a 60-character message made
// by two conversions. With the default template and the identity "svc" its line is 123 bytes,
// the length of the plain system-call peers' line.
inline constexpr char16_t MESSAGE_FORMAT[] =
    u"request %i from client %ls completed; reply sent in time";
inline constexpr int REQUEST = 4711;
inline constexpr char16_t CLIENT[] = u"alpha";
inline constexpr char SOURCE_FILE[] = "worker.cpp";
inline constexpr int SOURCE_LINE = 42;
inline constexpr char FUNCTION[] = "handler";
inline constexpr char16_t IDENT[] = u"svc";

class ModuleLogger {
public:
    // A logger on `file` with the default template, set up by property writes: rotation off
    // when maxFileSize is 0, else that limit (and a few backups).
    ModuleLogger(const std::string& file, std::int32_t maxFileSize);
    ~ModuleLogger();
    ModuleLogger(const ModuleLogger&) = delete;
    ModuleLogger& operator=(const ModuleLogger&) = delete;

    // Empty when the logger was created; otherwise why not.
    const std::string& error() const { return error_; }
    // One record through the entry (CALL_LOG), from `client` (five characters keep the line's
    // length); the call's result.
    std::int32_t log(const char16_t* client = CLIENT);
    // The reports the host received since the logger was made, and the first one's text.
    std::size_t reports() const;
    std::string firstReport() const;

private:
    const ModuleInfo* module_ = nullptr;
    ObjectHandle handle_ = 0;
    std::size_t firstCall_ = 0;
    std::string error_;
};

} // namespace bench
