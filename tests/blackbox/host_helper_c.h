/* Black-box test support: records logged from C through the host helper header (vqlog_host.h),
 * each into `logger` of the module `info`. `line` receives the source line of the log call.
 * Caller: host_helper_test.cpp. */
#ifndef VIDIV_TEST_HOST_HELPER_C_H
#define VIDIV_TEST_HOST_HELPER_C_H

#include "vqlog/vqlog.h"

#ifdef __cplusplus
extern "C" {
#endif

/* WARN, wide: "queue has 7 items". */
int32_t c_log_wide(const ModuleInfo* info, ObjectHandle logger, int* line);
/* ERRO, narrow: "disk /data is 93% full". */
int32_t c_log_narrow(const ModuleInfo* info, ObjectHandle logger, int* line);
/* INFO, narrow, a format without values: "no values". */
int32_t c_log_format_only(const ModuleInfo* info, ObjectHandle logger, int* line);
/* INF2 through a host's own variadic wrapper over vqlog_vlog, whose record names the wrapper:
 * "retry 3 of 5 for job". */
int32_t c_log_through_wrapper(const ModuleInfo* info, ObjectHandle logger, int* line);

#ifdef __cplusplus
}
#endif

#endif
