// Benchmarks: the peers' marked lines; see peer_marks.h.
#include "peer_marks.h"

#include "lost_lines.h"
#include "system_call_peers.h"

#include <cstring>
#include <string_view>

namespace bench {
namespace {

const std::size_t MARK_AT = std::string_view(PEER_LINE, PEER_LINE_LENGTH).find("alpha");
// PEER_LINE is 123 bytes (peer_line.c asserts it).
static_assert(sizeof(MarkedLine::text) > 123, "the peers' line fits");

} // namespace

MarkedLine marked_peer_line(int writer, int record) {
    MarkedLine line;
    std::memcpy(line.text, PEER_LINE, PEER_LINE_LENGTH);
    std::memcpy(line.text + MARK_AT, record_mark(writer, record).narrow, 5);
    return line;
}

} // namespace bench
