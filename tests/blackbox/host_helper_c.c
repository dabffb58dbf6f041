/* The host helper header used from C (see host_helper_c.h). */
#include "blackbox/host_helper_c.h"

#include "vqlog/vqlog_host.h"

int32_t c_log_wide(const ModuleInfo* info, ObjectHandle logger, int* line) {
    *line = __LINE__ + 1;
    return VQLOG_LOG(info, logger, VQLOG_LEVEL_WARN, u"%ls has %d items", u"queue", 7);
}

int32_t c_log_narrow(const ModuleInfo* info, ObjectHandle logger, int* line) {
    *line = __LINE__ + 1;
    return VQLOG_LOG_A(info, logger, VQLOG_LEVEL_ERRO, "disk %hs is %d%% full", "/data", 93);
}

int32_t c_log_format_only(const ModuleInfo* info, ObjectHandle logger, int* line) {
    *line = __LINE__ + 1;
    return VQLOG_LOG_A(info, logger, VQLOG_LEVEL_INFO, "no values");
}

/* The list reaches the module through a va_list parameter, as a host's own wrapper passes it. */
static int32_t host_retry(const ModuleInfo* info, ObjectHandle logger, int* line,
                          const vq_wchar* format, ...) {
    va_list values;
    int32_t result;
    va_start(values, format);
    *line = __LINE__;
    result = vqlog_vlog(info, logger, VQLOG_LEVEL_INF2, __FILE__, *line, __func__, format, values);
    va_end(values);
    return result;
}

int32_t c_log_through_wrapper(const ModuleInfo* info, ObjectHandle logger, int* line) {
    return host_retry(info, logger, line, u"retry %i of %i for %ls", 3, 5, u"job");
}
