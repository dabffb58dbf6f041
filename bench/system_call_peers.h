/* Benchmarks: the system calls of one record written in plain C, the floor that the module's
 * file sink is measured against. Callers: file_sink_bench.cpp, writers_bench.cpp, peer_marks.cpp;
 * PEER_LINE also wine_bench.cpp. */
#ifndef VIDIV_BENCH_SYSTEM_CALL_PEERS_H
#define VIDIV_BENCH_SYSTEM_CALL_PEERS_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A 123-byte line of the default template's shape, ending in CR LF. */
extern const char PEER_LINE[];
extern const size_t PEER_LINE_LENGTH;

/* Each appends `line` to `path` once and returns 0, or -1 when a call failed.
 * A: the calls as the file sink was first specified: open, non-blocking exclusive lock, write,
 *    unlock, close, and a stat of the path for the size.
 * F: the fewest that keep its meaning: open, lock, write, close (closing releases the lock).
 * F waiting: F with a lock that waits for its turn, for many writers at once.
 * F + size: F with one fstat of the open file before it is closed, what rotation needs. */
int peer_write_all_calls(const char* path, const char* line, size_t length);
int peer_write_fewest_calls(const char* path, const char* line, size_t length);
int peer_write_fewest_calls_waiting(const char* path, const char* line, size_t length);
int peer_write_fewest_calls_sized(const char* path, const char* line, size_t length);

#ifdef __cplusplus
}
#endif

#endif
