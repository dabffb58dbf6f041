/* Benchmarks: the system-call peers' line; see system_call_peers.h. */
#include "system_call_peers.h"

/* A complete, already formatted line, CRLF included, so the peers' runs spend no time on
   formatting. */
const char PEER_LINE[] = "2024-05-17 09:30:12 (5:INFO) [svc] {worker.cpp:42:handler} > request "
                         "4711 from client alpha completed; reply sent in time\r\n";
/* Excludes the terminating null. */
const size_t PEER_LINE_LENGTH = sizeof PEER_LINE - 1;
_Static_assert(sizeof PEER_LINE - 1 == 123, "the peers' line is 123 bytes");
