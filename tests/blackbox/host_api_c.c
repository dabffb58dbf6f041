/* The C helpers of vqlog_host.h used from C (see host_api_c.h). */
#include "blackbox/host_api_c.h"

#include "vqlog/vqlog_host.h"

#include <stdio.h>

/* Each helper runs the whole life of one module and one logger in order: load, create, use,
   destroy, unload. The steps run even when an earlier one failed, and only the handle test decides
   whether the logger is used. The error text lives in the local VqlogModule, so copy_error moves
   it into the caller's buffer, cut to capacity, before the teardown. */
static void copy_error(const VqlogModule* module, char* error, size_t capacity) {
    snprintf(error, capacity, "%s", module->error);
}

int c_log_first_line(const char* module, const char* logFile, int* line, char* error,
                     size_t capacity) {
    int answer = -1;
    VqlogModule vidiv = vqlog_load(module);
    VqlogLogger log =
        vqlog_create(&vidiv, "first", "file", logFile, "format", "$L|$F|$I|$P|$M", NULL);
    if (log.handle != 0) {
        *line = __LINE__ + 1;
        /* The line stored above is this call's own only while the two statements stay on adjacent
           lines. */
        answer = VQLOG_INFO(log, "user %s", "alice");
    }
    copy_error(&vidiv, error, capacity);
    vqlog_destroy(&log);
    vqlog_unload(&vidiv);
    return answer;
}

int c_create_with(const char* module, const char* property, const char* value, char* error,
                  size_t capacity) {
    VqlogModule vidiv = vqlog_load(module);
    VqlogLogger log = vqlog_create(&vidiv, "created", property, value, NULL);
    const int created = log.handle != 0;
    copy_error(&vidiv, error, capacity);
    vqlog_destroy(&log);
    vqlog_unload(&vidiv);
    return created;
}

int c_save_to_config(const char* module, const char* configFile, char* error, size_t capacity) {
    VqlogModule vidiv = vqlog_load(module);
    VqlogLogger log = vqlog_create(&vidiv, "saved", NULL);
    /* The chain stops at the first step that fails, so the file is written only after the save
       into the tree. */
    int done = log.handle != 0 && vqlog_set(&log, "maxfilenum", "4") && vqlog_save(&log, "saved") &&
               vqlog_config_save(&vidiv, configFile);
    copy_error(&vidiv, error, capacity);
    vqlog_destroy(&log);
    vqlog_unload(&vidiv);
    return done;
}
