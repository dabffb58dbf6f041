/* The reference host library (vqsd7): a stand-in for the host framework library that the module
 * links at run time, for tests and the command-line host. Besides the gateway "vq_call" and the
 * descriptor "vqmoduleinfo" it exports this plain C test API: it records every call it receives,
 * keeps a configuration tree in memory and can be told how to answer. Thread-safe. */
#ifndef VQHOST_REFERENCE_HOST_H
#define VQHOST_REFERENCE_HOST_H

#include "vqlog/vqlog.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#ifdef VQHOST_BUILDING
#define VQHOST_API __declspec(dllexport)
#else
#define VQHOST_API __declspec(dllimport)
#endif
#else
#define VQHOST_API __attribute__((visibility("default")))
#endif

/* One call that the host received. Texts are owned by the host and stay valid until the next
 * vqhost_reset. */
typedef struct HostCall {
    uint32_t code; /* the call code received */
    ObjectHandle target;
    int32_t reportCode; /* CALL_HOST_REPORT: the ErrorReport's code */
    int32_t reportKind;
    int textIsNull;            /* CALL_HOST_REPORT: the report's text pointer was null */
    int argsIsNull;            /* CALL_HOST_REPORT: the report's args cursor was null */
    const vq_wchar* text;      /* report: the text formatted with its args; cfg calls: the key */
    const vq_wchar* value;     /* CALL_CFG_SET: the value written */
    uint32_t announcedVersion; /* CALL_HOST_ANNOUNCE: the announced value */
} HostCall;

/* Forgets the calls and the answers, empties the configuration tree. */
VQHOST_API void vqhost_reset(void);
VQHOST_API size_t vqhost_call_count(void);
/* Null when index is out of range. */
VQHOST_API const HostCall* vqhost_call_at(size_t index);
/* From now on answers code with result (0 declines); every code is answered with 1 by default.
 * CALL_CFG_GET answers its result only for a key the tree holds, and 0 otherwise; CALL_CFG_SET
 * stores the value only when its result is non-zero. */
VQHOST_API void vqhost_answer(uint32_t code, int32_t result);

VQHOST_API void vqhost_config_put(const vq_wchar* key, const vq_wchar* value);
/* The value stored under key, or null when absent; valid until the key is written again. */
VQHOST_API const vq_wchar* vqhost_config_find(const vq_wchar* key);
/* The file holds one "key=value" line per entry in UTF-8, split at the first "=" that is not
 * escaped. "\" escapes: "\\" backslash, "\n" LF, "\r" CR, "\t" tab, "\=" and "\#" themselves,
 * "\uXXXX" one UTF-16 unit (saving writes it for unpaired surrogates and for a byte order mark
 * that begins a key only, so every tree is read back exactly). Blank lines and lines that begin
 * with "#" are skipped; LF or CR LF ends a line; a leading byte order mark is ignored. A line
 * without "=", with an empty or repeated key, an unknown escape or bytes that are not UTF-8 makes
 * the whole file malformed. Loading replaces the whole tree. Both return 1 on success and 0
 * (leaving the tree as it was) on failure. */
VQHOST_API int vqhost_config_load(const char* pathUtf8);
VQHOST_API int vqhost_config_save(const char* pathUtf8);
/* Why the last load or save failed, in UTF-8, or "" after a success: the file's path, the line
 * for a malformed file, and what is wrong ("cfg.txt:3: no \"=\" between key and value"). Valid
 * until the next load or save. */
VQHOST_API const char* vqhost_config_error(void);

/* Called for every report after it has been recorded, outside the host's lock; null removes
 * it. */
VQHOST_API void vqhost_set_report_hook(void (*hook)(const HostCall* call, void* context),
                                       void* context);
/* Called for every call after it has been recorded and before the host answers it (after the
 * report hook for a report), on the caller's thread and outside the host's lock, so that it may
 * call back into the module; null removes it. */
VQHOST_API void vqhost_set_call_hook(void (*hook)(const HostCall* call, void* context),
                                     void* context);
/* With recording off (default on) the host keeps no calls, so that a long-running host does not
 * grow; the hooks still see each call. */
VQHOST_API void vqhost_set_recording(int on);
/* Prints every report to stderr, as "vqsd7: report CODE: TEXT" in UTF-8 (default on). */
VQHOST_API void vqhost_set_echo(int on);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* VQHOST_REFERENCE_HOST_H */
