// Time per line: one record expanded with the default line template, read as it goes
// (src/writer/template.cpp) and compiled as the record writer keeps it (compiled_template.cpp),
// beside spdlog's pattern formatter writing the same fields into its memory buffer. All read the
// clock once per record and format a 60-character message with two values.
#include "base/limits.h"
#include "base/text.h"
#include "settings/levels.h"
#include "settings/logger_settings.h"
#include "writer/compiled_template.h"
#include "writer/template.h"
#include "writer/time_zone.h"

#include <benchmark/benchmark.h>
#include <cstdarg>
#include <memory>
#include <spdlog/details/log_msg.h>
#include <spdlog/pattern_formatter.h>

namespace {

constexpr char SOURCE_FILE[] = "src/service/worker.cpp";
constexpr int SOURCE_LINE = 42;
constexpr char FUNCTION[] = "handleRequest";
constexpr int REQUEST = 4711;

// What the record writer does for one record's line, with the host's own argument list: through
// `compiled` when there is one, else reading the template as it goes.
void writeLine(const vidiv::LoggerSettings& settings, vidiv::CompiledTemplate* compiled,
               char16_t* line, const char16_t* format, ...) {
    va_list values;
    va_start(values, format);
    const LogRecord record{5, 0,        SOURCE_FILE, SOURCE_LINE,
                           0, FUNCTION, {format},    VQ_ARGS_FROM_VA_LIST(values)};
    vidiv::loadTimeZoneBias();
    vidiv::PackedTime stamp;
    const int index = vidiv::levelIndex(record.level);
    if (compiled != nullptr) {
        compiled->expandKept(vidiv::DEFAULT_LINE_TEMPLATE, line, vidiv::LINE_CAPACITY, record,
                             index, settings, stamp);
    } else {
        vidiv::expandTemplate(vidiv::DEFAULT_LINE_TEMPLATE, line, vidiv::LINE_CAPACITY, record,
                              index, settings, stamp);
    }
    va_end(values);
}

void vidivDefaultLine(benchmark::State& state, bool compiledOnce) {
    vidiv::LoggerSettings settings;
    settings.ident = vidiv::owned_copy(u"service");
    vidiv::CompiledTemplate compiled;
    char16_t line[vidiv::LINE_CAPACITY];
    for (auto _ : state) {
        writeLine(settings, compiledOnce ? &compiled : nullptr, line,
                  u"request %i from client %ls completed; reply sent in time", REQUEST, u"alpha");
        benchmark::DoNotOptimize(line);
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(vidivDefaultLine, read_as_it_goes, false);
BENCHMARK_CAPTURE(vidivDefaultLine, compiled, true);

// The same fields in spdlog's terms: "%L:%l" stands for the level number and name.
void spdlogPatternLine(benchmark::State& state) {
    spdlog::pattern_formatter formatter("%Y-%m-%d %H:%M:%S (%L:%l) [%n] {%g:%#:%!} > %v",
                                        spdlog::pattern_time_type::local, "\r\n");
    spdlog::memory_buf_t message;
    spdlog::memory_buf_t line;
    for (auto _ : state) {
        message.clear();
        fmt::format_to(std::back_inserter(message),
                       "request {} from client {} completed; reply sent in time", REQUEST, "alpha");
        const spdlog::details::log_msg record(
            spdlog::source_loc{SOURCE_FILE, SOURCE_LINE, FUNCTION}, "service", spdlog::level::info,
            spdlog::string_view_t(message.data(), message.size()));
        line.clear();
        formatter.format(record, line);
        benchmark::DoNotOptimize(line.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(spdlogPatternLine);

} // namespace

BENCHMARK_MAIN();
