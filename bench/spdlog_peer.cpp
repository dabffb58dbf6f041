// Benchmarks: spdlog's file sink; see spdlog_peer.h.
#include "spdlog_peer.h"

#include "module_logger.h"

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>

#include <memory>

namespace bench {

// Logs the benchmark's record through spdlog, truncating the file at the start and flushing after
// each record, so that no line waits in a buffer. The level prints as I:info where the peers' line
// has 5:INFO, which keeps the length equal.
SpdlogPeer::SpdlogPeer(const std::string& file)
    : logger_("svc", std::make_shared<spdlog::sinks::basic_file_sink_mt>(file, true)) {
    logger_.set_formatter(std::make_unique<spdlog::pattern_formatter>(
        "%Y-%m-%d %H:%M:%S (%L:%l) [%n] {%s:%#:%!} > %v", spdlog::pattern_time_type::local,
        "\r\n"));
    logger_.flush_on(spdlog::level::trace);
}

void SpdlogPeer::log(const char* client) {
    const spdlog::source_loc source{SOURCE_FILE, SOURCE_LINE, FUNCTION};
    logger_.log(source, spdlog::level::info,
                "request {} from client {} completed; reply sent in time", REQUEST, client);
}

} // namespace bench
