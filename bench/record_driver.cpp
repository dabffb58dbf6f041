// Benchmarks: the driver that bench/instructions runs under callgrind and strace. It writes COUNT
// records of the benchmark's record (module_logger.h) through the module's entry into FILE, with
// rotation off unless a size limit is given, and does nothing else, so that a run of 0 records
// is the cost of everything but the records.
// usage: vidiv_record_driver FILE COUNT [MAX_FILE_SIZE]
#include "module_logger.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE COUNT [MAX_FILE_SIZE]\n", argv[0]);
        return 2;
    }
    const long count = std::strtol(argv[2], nullptr, 10);
    const auto maxFileSize = static_cast<std::int32_t>(argc > 3 ? std::atol(argv[3]) : 0);
    bench::ModuleLogger logger(argv[1], maxFileSize);
    if (!logger.error().empty()) {
        std::fprintf(stderr, "%s\n", logger.error().c_str());
        return 1;
    }
    long failed = 0;
    for (long index = 0; index < count; ++index) {
        failed += logger.log() != 1 ? 1 : 0;
    }
    if (failed != 0 || logger.reports() != 0) {
        std::fprintf(stderr, "%ld records failed; first report %s\n", failed,
                     logger.firstReport().c_str());
        return 1;
    }
    return 0;
}
