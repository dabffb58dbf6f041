/* A host library of one's own, as small as it gets: the gateway vq_call that the vidiv module
 * calls, and the descriptor with the library's version. Reports are printed on stderr,
 * configuration reads find nothing (the module keeps its defaults) and writes are refused, the
 * announcement and the goodbye are accepted. Built under the host library's file name (and on
 * POSIX its SONAME, so that the module gets this instance when the host has loaded it by path):
 *     cc -shared -fPIC -Wl,-soname,libvqsd7.so -I<prefix>/include -o libvqsd7.so vq_gateway.c
 *     x86_64-w64-mingw32-gcc -shared -I<prefix>/include -o vqsd7.dll vq_gateway.c */
#include <vqlog/vqlog.h>

#include <stdio.h>

#ifdef _WIN32
#define GATEWAY_EXPORT __declspec(dllexport)
#else
#define GATEWAY_EXPORT __attribute__((visibility("default")))
#endif

/* The module reads the version at byte offset 8 (HOST_VERSION_OFFSET); it is optional. */
GATEWAY_EXPORT const int32_t vqmoduleinfo[4] = {0, 0, 0x07020A00, 0};

static void put_char(vq_wchar unit) {
    fputc(unit < 0x80 ? (char)unit : '?', stderr);
}

static void put_wide(const vq_wchar* text) {
    for (; text != NULL && *text != 0; ++text) {
        put_char(*text);
    }
}

/* The module's report texts take wide strings ("%ls") and 32-bit numbers ("%i", "%08x"). */
static void put_formatted(const vq_wchar* at, va_list values) {
    for (; *at != 0; ++at) {
        char conversion[16] = "%";
        size_t length = 1;
        if (*at != '%') {
            put_char(*at);
            continue;
        }
        while ((at[1] == 'l' || (at[1] >= '0' && at[1] <= '9')) && length < sizeof conversion - 2) {
            conversion[length++] = (char)*++at;
        }
        if (at[1] == 0) {
            break;
        }
        conversion[length] = (char)*++at;
        if (*at == 's') {
            put_wide(va_arg(values, const vq_wchar*));
        } else if (*at == 'i' || *at == 'd' || *at == 'x' || *at == 'X') {
            fprintf(stderr, conversion, va_arg(values, int));
        } else {
            put_char(*at); /* "%%" */
        }
    }
}

GATEWAY_EXPORT int32_t vq_call(ObjectHandle target, uint32_t code, void* args) {
    const ErrorReport* report = (const ErrorReport*)args;
    va_list values;
    (void)target;
    if (code == CALL_HOST_REPORT) {
        fprintf(stderr, "gateway: report %d: ", (int)report->code);
        if (report->args != NULL) {
            VQ_VA_COPY_FROM_ARGS(values, report->args);
            put_formatted(report->text, values);
            va_end(values);
        } else {
            put_wide(report->text);
        }
        fputc('\n', stderr);
    }
    /* Announce, report and goodbye accepted; CALL_CFG_GET, CALL_CFG_SET and the rest: no. */
    return code == CALL_HOST_REPORT || code == CALL_HOST_ANNOUNCE || code == CALL_MODULE_UNLOAD;
}
