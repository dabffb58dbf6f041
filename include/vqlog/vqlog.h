/* The boundary of the vidiv logging module: the records and call codes that a host exchanges
 * with the module, and those the module exchanges with the host framework library.
 * C and C++; every record has one fixed 64-bit little-endian layout on every target. */
#ifndef VQLOG_VQLOG_H
#define VQLOG_VQLOG_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Handles, texts and argument lists ------------------------------------------------------ */

/* The target of a call: the address of a logger object, or a pseudo-handle (below 0x10000, or
 * from 0xFFFF0000 to 0xFFFFFFFF). 0 addresses the host or the module itself. */
typedef uintptr_t ObjectHandle;

#define CFG_SERVICE ((ObjectHandle)0xFFFF1100u)

/* Wide texts are NUL-terminated UTF-16 (wchar_t on Windows has the same bits). */
typedef char16_t vq_wchar;

/* A pointer-sized argument-list cursor, positioned at the first value for a format's
 * conversions. Whoever reads one makes a copy with VQ_VA_COPY_FROM_ARGS, so a list can be read
 * more than once and the caller's list is left as it was. */
typedef void* VqArgs;

#if defined(_WIN32)
#define VQ_ARGS_FROM_VA_LIST(ap) ((VqArgs)(ap))
#define VQ_VA_COPY_FROM_ARGS(dst, cursor) va_copy((dst), (va_list)(cursor))
#else
/* va_list is an array type here: the cursor is the address of its one element. */
#define VQ_ARGS_FROM_VA_LIST(ap) ((VqArgs) & (ap)[0])
#define VQ_VA_COPY_FROM_ARGS(dst, cursor) va_copy((dst), *(va_list*)(cursor))
#endif

/* ---- The module's descriptor and call entry ------------------------------------------------- */

typedef int32_t (*ModuleEntryFunction)(ObjectHandle target, uint32_t code, void* args,
                                       uintptr_t extra);

typedef struct ModuleInfo {
    uint32_t tag;              /* VQ_MODULE_TAG */
    uint32_t version;          /* VQ_MODULE_VERSION */
    const char* name;          /* "VQ LOG Library" */
    const vq_wchar* wideName;  /* "VQ LOG Library" */
    ModuleEntryFunction entry; /* ModuleEntry */
    uint32_t flags;            /* VQ_MODULE_FLAGS */
    uint32_t padding;
} ModuleInfo;

#define VQ_MODULE_TAG 0x76710000u
#define VQ_MODULE_VERSION 0x07020A00u /* 7.2.10.0 */
#define VQ_MODULE_FLAGS 0xFFC00000u
#define VQ_MODULE_NAME "VQ LOG Library"

/* Module-level codes, answered by the entry itself. */
#define CALL_OBJ_CREATE 0x10030000u
#define CALL_OBJ_CREATE_A 0x10030001u
#define CALL_OBJ_DESTROY 0x10030002u
#define CALL_MODULE_INFO 0x10030004u
/* Object codes. */
#define CALL_OBJ_GET 0x10030008u
#define CALL_OBJ_GET_A 0x10030009u
#define CALL_OBJ_SET 0x1003000Au
#define CALL_OBJ_SET_A 0x1003000Bu
#define CALL_OBJ_SAVE_PATH 0x1003000Cu
#define CALL_OBJ_SAVE_PATH_A 0x1003000Du
#define CALL_OBJ_SAVE 0x1003000Eu
#define CALL_OBJ_SAVE_A 0x1003000Fu
#define CALL_OBJ_RESERVED1 0x10030010u
#define CALL_OBJ_RESERVED2 0x10030011u
/* Log calls, carried by the logger's custom-call slot. */
#define CALL_LOG 0x11010000u
/* The narrow log call: its format is widened before formatting and its values are passed on as
   they are, so a bare "%s" or "%c" takes a WIDE string or character here too. Pass narrow strings
   with "%hs" (characters with "%hc") and wide ones with "%ls"; a char* given to a bare "%s" is
   read as UTF-16 text, which may run past the end of the string. */
#define CALL_LOG_A 0x11010001u

typedef struct ObjCreateArgs {
    uintptr_t reserved;
    union {
        const vq_wchar* name; /* CALL_OBJ_CREATE; may be null */
        const char* nameA;    /* CALL_OBJ_CREATE_A; may be null */
    };
    ObjectHandle handle; /* out: the new object, or 0 */
} ObjCreateArgs;

typedef struct ValueQuery {
    const vq_wchar* name;
    vq_wchar* buffer;
    int32_t capacity; /* characters, terminator included */
    int32_t padding;
} ValueQuery;

typedef struct ValueAssign {
    const vq_wchar* name;
    const vq_wchar* value;
} ValueAssign;

typedef struct SaveArgs {
    const vq_wchar* path;
    int32_t reserved;
    int32_t padding;
} SaveArgs;

/* The narrow forms: texts of the C runtime's current locale, capacity in bytes. */
typedef struct ValueQueryA {
    const char* name;
    char* buffer;
    int32_t capacity;
    int32_t padding;
} ValueQueryA;

typedef struct ValueAssignA {
    const char* name;
    const char* value;
} ValueAssignA;

typedef struct SaveArgsA {
    const char* path;
    int32_t reserved;
    int32_t padding;
} SaveArgsA;

/* ---- Log records ----------------------------------------------------------------------------- */

typedef int32_t LogLevel;

typedef struct LogRecord {
    LogLevel level;
    int32_t padding1;
    const char* file; /* narrow source file name, or null */
    int32_t line;
    int32_t padding2;
    const char* function; /* narrow function name, or null */
    union {
        const vq_wchar* format; /* CALL_LOG; may be null */
        const char* formatA;    /* CALL_LOG_A; may be null; "%hs" for a narrow string */
    };
    VqArgs args;
} LogRecord;

/* ---- Calls from the module into the host framework library ----------------------------------- */

/* The host library's gateway, exported as "vq_call". */
typedef int32_t (*HostGatewayFunction)(ObjectHandle target, uint32_t code, void* args);

#define CALL_HOST_ANNOUNCE 0x1000000Fu
#define CALL_HOST_ERROR_TEXT 0x10010000u
#define CALL_HOST_ERROR_TEXT_A 0x10010001u
#define CALL_HOST_REPORT 0x10010002u
#define CALL_MODULE_UNLOAD 0x10030005u
#define CALL_CFG_GET 0x11000000u
#define CALL_CFG_SET 0x11000002u

/* The announcement record is this one 32-bit value. */
#define ANNOUNCE_VERSION 0x07020A01u
/* The host library's own descriptor "vqmoduleinfo" holds its signed 32-bit version here. */
#define HOST_VERSION_OFFSET 8
#define MIN_HOST_VERSION 0x07000000

typedef struct ErrorReport {
    int32_t kind; /* always 0 */
    int32_t code;
    const vq_wchar* text; /* may hold conversions; may be null */
    VqArgs args;          /* the values for text's conversions; null when text is null */
} ErrorReport;

typedef struct ErrorTextQuery {
    int32_t code; /* out */
    int32_t padding1;
    void* buffer; /* out: wide (CALL_HOST_ERROR_TEXT) or narrow (CALL_HOST_ERROR_TEXT_A) */
    int32_t capacity;
    int32_t padding2;
} ErrorTextQuery;

/* ---- Error codes ----------------------------------------------------------------------------- */

#define VQ_ERROR_NO_EVENT_SOURCE 0x1000
#define VQ_ERROR_UNKNOWN_CALL 0x1011

#ifdef __cplusplus
} /* extern "C" */
#endif

/* ---- The fixed layout ------------------------------------------------------------------------ */

#ifdef __cplusplus
#define VQLOG_STATIC_ASSERT static_assert
#else
#define VQLOG_STATIC_ASSERT _Static_assert
#endif

VQLOG_STATIC_ASSERT(sizeof(void*) == 8, "the boundary has a 64-bit layout");
VQLOG_STATIC_ASSERT(sizeof(vq_wchar) == 2, "wide texts are UTF-16");

VQLOG_STATIC_ASSERT(sizeof(ModuleInfo) == 40, "ModuleInfo size");
VQLOG_STATIC_ASSERT(offsetof(ModuleInfo, version) == 4, "ModuleInfo.version");
VQLOG_STATIC_ASSERT(offsetof(ModuleInfo, name) == 8, "ModuleInfo.name");
VQLOG_STATIC_ASSERT(offsetof(ModuleInfo, wideName) == 16, "ModuleInfo.wideName");
VQLOG_STATIC_ASSERT(offsetof(ModuleInfo, entry) == 24, "ModuleInfo.entry");
VQLOG_STATIC_ASSERT(offsetof(ModuleInfo, flags) == 32, "ModuleInfo.flags");

VQLOG_STATIC_ASSERT(sizeof(ObjCreateArgs) == 24, "ObjCreateArgs size");
VQLOG_STATIC_ASSERT(offsetof(ObjCreateArgs, name) == 8, "ObjCreateArgs.name");
VQLOG_STATIC_ASSERT(offsetof(ObjCreateArgs, handle) == 16, "ObjCreateArgs.handle");

VQLOG_STATIC_ASSERT(sizeof(ValueQuery) == 24, "ValueQuery size");
VQLOG_STATIC_ASSERT(offsetof(ValueQuery, buffer) == 8, "ValueQuery.buffer");
VQLOG_STATIC_ASSERT(offsetof(ValueQuery, capacity) == 16, "ValueQuery.capacity");
VQLOG_STATIC_ASSERT(sizeof(ValueAssign) == 16, "ValueAssign size");
VQLOG_STATIC_ASSERT(offsetof(ValueAssign, value) == 8, "ValueAssign.value");
VQLOG_STATIC_ASSERT(sizeof(SaveArgs) == 16, "SaveArgs size");
VQLOG_STATIC_ASSERT(offsetof(SaveArgs, reserved) == 8, "SaveArgs.reserved");

VQLOG_STATIC_ASSERT(sizeof(ValueQueryA) == 24, "ValueQueryA size");
VQLOG_STATIC_ASSERT(offsetof(ValueQueryA, buffer) == 8, "ValueQueryA.buffer");
VQLOG_STATIC_ASSERT(offsetof(ValueQueryA, capacity) == 16, "ValueQueryA.capacity");
VQLOG_STATIC_ASSERT(sizeof(ValueAssignA) == 16, "ValueAssignA size");
VQLOG_STATIC_ASSERT(offsetof(ValueAssignA, value) == 8, "ValueAssignA.value");
VQLOG_STATIC_ASSERT(sizeof(SaveArgsA) == 16, "SaveArgsA size");
VQLOG_STATIC_ASSERT(offsetof(SaveArgsA, reserved) == 8, "SaveArgsA.reserved");

VQLOG_STATIC_ASSERT(sizeof(LogRecord) == 48, "LogRecord size");
VQLOG_STATIC_ASSERT(offsetof(LogRecord, file) == 8, "LogRecord.file");
VQLOG_STATIC_ASSERT(offsetof(LogRecord, line) == 16, "LogRecord.line");
VQLOG_STATIC_ASSERT(offsetof(LogRecord, function) == 24, "LogRecord.function");
VQLOG_STATIC_ASSERT(offsetof(LogRecord, format) == 32, "LogRecord.format");
VQLOG_STATIC_ASSERT(offsetof(LogRecord, args) == 40, "LogRecord.args");

VQLOG_STATIC_ASSERT(sizeof(ErrorReport) == 24, "ErrorReport size");
VQLOG_STATIC_ASSERT(offsetof(ErrorReport, code) == 4, "ErrorReport.code");
VQLOG_STATIC_ASSERT(offsetof(ErrorReport, text) == 8, "ErrorReport.text");
VQLOG_STATIC_ASSERT(offsetof(ErrorReport, args) == 16, "ErrorReport.args");
VQLOG_STATIC_ASSERT(sizeof(ErrorTextQuery) == 24, "ErrorTextQuery size");
VQLOG_STATIC_ASSERT(offsetof(ErrorTextQuery, buffer) == 8, "ErrorTextQuery.buffer");
VQLOG_STATIC_ASSERT(offsetof(ErrorTextQuery, capacity) == 16, "ErrorTextQuery.capacity");

#undef VQLOG_STATIC_ASSERT

#endif /* VQLOG_VQLOG_H */
