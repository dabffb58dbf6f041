/* Black-box test support: the C helpers of vqlog_host.h (vqlog_load, vqlog_create and the rest)
 * as a C host calls them. Each loads the module at `module` itself and unloads it again; paths
 * and texts are UTF-8. Caller: host_api_test.cpp. */
#ifndef VIDIV_TEST_HOST_API_C_H
#define VIDIV_TEST_HOST_API_C_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A logger "first" with the file `logFile` and the template "$L|$F|$I|$P|$M" logs "user %s" with
 * "alice" through VQLOG_INFO; `line` receives the line of that call. The log call's answer, or
 * -1 when the module or the logger failed (`error` says why). */
int c_log_first_line(const char* module, const char* logFile, int* line, char* error,
                     size_t capacity);
/* vqlog_create of a logger "created" with the one property `property` = `value` (a null value
 * ends the list there): 1 when it gave a logger, else 0 with the module's reason in `error`. */
int c_create_with(const char* module, const char* property, const char* value, char* error,
                  size_t capacity);
/* A logger "saved" given maxfilenum 4 after its creation, saved under its name into the host's
 * tree, which goes to the configuration file `configFile`: 1 when every step succeeded. */
int c_save_to_config(const char* module, const char* configFile, char* error, size_t capacity);

#ifdef __cplusplus
}
#endif

#endif
