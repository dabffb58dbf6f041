/* Helpers for hosts of the vidiv logging module, over its boundary (vqlog.h): the levels by
 * name, and log calls that fill in the record's source position.
 * C (C11 for u"" formats; the header itself also builds as gnu99) and C++, header-only.
 *
 *     const ModuleInfo* info = ...;   the module's descriptor "vqmoduleinfo"
 *     ObjectHandle logger = ...;      from CALL_OBJ_CREATE
 *     VQLOG_LOG(info, logger, VQLOG_LEVEL_INFO, u"started with %i %ls", 2, u"settings");
 *     VQLOG_LOG_A(info, logger, VQLOG_LEVEL_ERRO, "disk %hs is %d%% full", "/data", 93);
 *
 * Each returns the entry's answer: 1 when the record was written or dropped by the filter, 0
 * when it failed (the module has reported why to the host). */
#ifndef VQLOG_VQLOG_HOST_H
#define VQLOG_VQLOG_HOST_H

#include "vqlog.h"

/* ---- Levels ---------------------------------------------------------------------------------
 * Lower is more severe. The names are the module's default level names, as its log lines show
 * them; a logger drops a record whose level is above its filter (5, INFO, unless set). */
#define VQLOG_LEVEL_NONE 0 /* shown as NONE, the most severe */
#define VQLOG_LEVEL_EMER 1 /* emergency */
#define VQLOG_LEVEL_FATA 2 /* fatal error */
#define VQLOG_LEVEL_ERRO 3 /* error */
#define VQLOG_LEVEL_WARN 4 /* warning */
#define VQLOG_LEVEL_INFO 5 /* information */
#define VQLOG_LEVEL_INF2 6 /* information, second tier */
#define VQLOG_LEVEL_INF3 7 /* information, third tier */
#define VQLOG_LEVEL_DBG1 8 /* debug */
#define VQLOG_LEVEL_DBG2 9 /* low-level debug */

/* ---- Log calls ------------------------------------------------------------------------------ */

/* VQLOG_LOG(info, logger, level, format, ...): CALL_LOG with a wide (UTF-16) format and the
 * values for its conversions. `info` is the module's `const ModuleInfo*`. */
#define VQLOG_LOG(info, logger, level, ...)                                                        \
    vqlog_log_at((info), (logger), (level), __FILE__, __LINE__, __func__, __VA_ARGS__)

/* VQLOG_LOG_A(info, logger, level, format, ...): CALL_LOG_A with a narrow format (text of the C
 * runtime's current locale). The values are passed on as they are, so a bare "%s" takes a WIDE
 * string here too: pass a narrow string with "%hs" (a character with "%hc") and a wide one with
 * "%ls". A char* given to a bare "%s" is read as UTF-16 text and may be read past its end. */
#define VQLOG_LOG_A(info, logger, level, ...)                                                      \
    vqlog_log_a_at((info), (logger), (level), __FILE__, __LINE__, __func__, __VA_ARGS__)

/* Fills in the rest of `record`, whose format is set, and sends it through the entry as `code`.
 * The module reads `values` through its own copy; the list is left as it was. */
static inline int32_t vqlog_send_record(const ModuleInfo* info, ObjectHandle logger, uint32_t code,
                                        LogRecord* record, LogLevel level, const char* file,
                                        int line, const char* function, va_list values) {
    record->level = level;
    record->padding1 = 0;
    record->file = file;
    record->line = line;
    record->padding2 = 0;
    record->function = function;
    /* A va_list parameter is a pointer to the caller's list on SysV targets, and the cursor
     * names that list. */
    record->args = VQ_ARGS_FROM_VA_LIST(values);
    return info->entry(logger, code, record, 0);
}

/* For a host's own variadic wrappers: CALL_LOG with the values of a va_list. */
static inline int32_t vqlog_vlog(const ModuleInfo* info, ObjectHandle logger, LogLevel level,
                                 const char* file, int line, const char* function,
                                 const vq_wchar* format, va_list values) {
    LogRecord record;
    record.format = format;
    return vqlog_send_record(info, logger, CALL_LOG, &record, level, file, line, function, values);
}

/* CALL_LOG_A alike; see VQLOG_LOG_A for the strings. */
static inline int32_t vqlog_vlog_a(const ModuleInfo* info, ObjectHandle logger, LogLevel level,
                                   const char* file, int line, const char* function,
                                   const char* format, va_list values) {
    LogRecord record;
    record.formatA = format;
    return vqlog_send_record(info, logger, CALL_LOG_A, &record, level, file, line, function,
                             values);
}

/* What VQLOG_LOG calls. */
static inline int32_t vqlog_log_at(const ModuleInfo* info, ObjectHandle logger, LogLevel level,
                                   const char* file, int line, const char* function,
                                   const vq_wchar* format, ...) {
    va_list values;
    int32_t result;
    va_start(values, format);
    result = vqlog_vlog(info, logger, level, file, line, function, format, values);
    va_end(values);
    return result;
}

/* What VQLOG_LOG_A calls. */
static inline int32_t vqlog_log_a_at(const ModuleInfo* info, ObjectHandle logger, LogLevel level,
                                     const char* file, int line, const char* function,
                                     const char* format, ...) {
    va_list values;
    int32_t result;
    va_start(values, format);
    result = vqlog_vlog_a(info, logger, level, file, line, function, format, values);
    va_end(values);
    return result;
}

#endif /* VQLOG_VQLOG_HOST_H */
