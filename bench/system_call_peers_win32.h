/* Benchmarks: the Windows calls of one record written in plain C, the floor of the module's file
 * sink under Wine. Caller: wine_bench.cpp. */
#ifndef VIDIV_BENCH_SYSTEM_CALL_PEERS_WIN32_H
#define VIDIV_BENCH_SYSTEM_CALL_PEERS_WIN32_H

#include "system_call_peers.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A named mutex as the turn of all processes at one file; null when it cannot be had. */
void* peer_turn_open(const wchar_t* name);
void peer_turn_close(void* turn);

/* W: the turn, then open without sharing, lock, write and close, then the turn released; appends
 * `line` to `path` once and returns 0, or -1 when a call failed. */
int peer_write_with_turn(void* turn, const char* path, const char* line, size_t length);

#ifdef __cplusplus
}
#endif

#endif
