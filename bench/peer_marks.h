// Benchmarks: the system-call peers' line with a record's mark (lost_lines.h) in place of its
// client, so that their runs count lost lines as the module's do. Callers: writers_bench.cpp,
// wine_bench.cpp.
#pragma once

namespace bench {

struct MarkedLine {
    char text[128]; // PEER_LINE_LENGTH bytes of it
};
MarkedLine marked_peer_line(int writer, int record);

} // namespace bench
