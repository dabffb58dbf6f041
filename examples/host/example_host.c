/* A complete host of the vidiv module in C. It loads the module, checks its descriptor, gives a
 * logger settings through the host's configuration tree and through properties, logs wide and
 * narrow records with printf-style values, reads a property back, saves the settings, and
 * destroys the logger. The module reaches its host through the host framework library; here
 * that is the reference host library (vqsd7), which keeps the configuration tree and prints the
 * module's reports on standard error.
 *
 * usage: example_host [MODULE [LOG_FILE]]   (defaults: the installed module, "example.log")
 * Built and run by vidiv's tests, and buildable on its own against an installed package. */
#include "example_library.h"

#include <vqhost/reference_host.h>
#include <vqlog/vqlog_host.h>

#include <stdio.h>
#include <string.h>

static const ModuleInfo* module;

static int set_property(ObjectHandle logger, const vq_wchar* name, const vq_wchar* value) {
    ValueAssign assignment;
    assignment.name = name;
    assignment.value = value;
    return module->entry(logger, CALL_OBJ_SET, &assignment, 0);
}

/* An ASCII file name as a wide text, for the "file" property. */
static void widen_ascii(const char* text, vq_wchar* out, size_t capacity) {
    size_t at = 0;
    for (; text[at] != '\0' && at + 1 < capacity; ++at) {
        out[at] = (vq_wchar)(unsigned char)text[at];
    }
    out[at] = 0;
}

static void print_wide(const char* label, const vq_wchar* text) {
    printf("%s", label);
    for (; *text != 0; ++text) {
        putchar(*text < 0x80 ? (char)*text : '?');
    }
    putchar('\n');
}

int main(int argc, char** argv) {
    const char* modulePath = argc > 1 ? argv[1] : VIDIV_MODULE_PATH;
    const char* logFile = argc > 2 ? argv[2] : "example.log";
    void* library;
    ObjCreateArgs create;
    ObjectHandle logger;
    vq_wchar file[260];
    vq_wchar value[64];
    ValueQuery query;
    SaveArgs save;
    int failures = 0;

    library = example_load_library(modulePath);
    if (library == NULL) {
        fprintf(stderr, "example_host: cannot load %s\n", modulePath);
        return 1;
    }
    module = (const ModuleInfo*)example_find_symbol(library, "vqmoduleinfo");
    if (module == NULL || module->tag != VQ_MODULE_TAG || module->version != VQ_MODULE_VERSION) {
        fprintf(stderr, "example_host: %s is not the vidiv module of this header\n", modulePath);
        example_unload_library(library);
        return 1;
    }
    printf("loaded %s\n", module->name);

    /* Settings that the logger reads from the host's tree when it is created, under its name. */
    vqhost_config_put(u"example/log/ident", u"example");
    vqhost_config_put(u"example/log/filter", u"6");

    memset(&create, 0, sizeof create);
    create.name = u"example";
    if (!module->entry(0, CALL_OBJ_CREATE, &create, 0)) {
        fprintf(stderr, "example_host: the module created no logger\n");
        example_unload_library(library);
        return 1;
    }
    logger = create.handle;

    /* Properties take effect for the next record. */
    widen_ascii(logFile, file, sizeof file / sizeof file[0]);
    failures += !set_property(logger, u"file", file);
    failures += !set_property(logger, u"maxfilesize", u"1048576");
    failures += !set_property(logger, u"maxfilenum", u"3");

    /* The helper's macros fill in the source position. "%ls" takes a wide text and "%hs" a
     * narrow one, whatever the width of the format. */
    failures +=
        !VQLOG_LOG(module, logger, VQLOG_LEVEL_INFO, u"started with %i %ls", 2, u"settings");
    failures +=
        !VQLOG_LOG_A(module, logger, VQLOG_LEVEL_ERRO, "disk %hs is %d%% full", "/data", 93);
    /* INF3 (7) is above the filter of 6: the record is dropped, and the call succeeds. */
    failures += !VQLOG_LOG(module, logger, VQLOG_LEVEL_INF3, u"not written");

    memset(&query, 0, sizeof query);
    query.name = u"filter";
    query.buffer = value;
    query.capacity = (int32_t)(sizeof value / sizeof value[0]);
    if (module->entry(logger, CALL_OBJ_GET, &query, 0)) {
        print_wide("filter = ", value);
    } else {
        ++failures;
    }

    /* An unknown property: the module reports it to the host (the reference host prints it on
     * standard error) and answers 0. */
    if (set_property(logger, u"colour", u"1")) {
        ++failures;
    }

    /* The logger's settings back into the host's tree, under the root "example". */
    memset(&save, 0, sizeof save);
    save.path = u"example";
    failures += !module->entry(logger, CALL_OBJ_SAVE, &save, 0);
    if (vqhost_config_find(u"example/log/maxfilenum") != NULL) {
        print_wide("saved example/log/maxfilenum = ",
                   vqhost_config_find(u"example/log/maxfilenum"));
    }

    failures += !module->entry(0, CALL_OBJ_DESTROY, &logger, 0);
    example_unload_library(library);
    printf("%d calls failed\n", failures);
    return failures == 0 ? 0 : 1;
}
