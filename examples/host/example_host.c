/* A complete host of the vidiv module in C, through the helpers of vqlog_host.h. It loads the
 * module and checks its descriptor, gives a logger settings from a configuration file of the
 * reference host and as properties, logs records with C's printf, has a property refused, saves
 * the settings back into the file and destroys the logger. The module reports through the host
 * library beside it, here the reference host library (vqsd7), which prints the module's reports
 * on standard error.
 *
 * usage: example_host [MODULE [LOG_FILE]]   (defaults: the installed module, "example.log")
 * Built and run by vidiv's tests, and buildable on its own against an installed package. */
#include <vqlog/vqlog_host.h>

#include <stdio.h>

static const char CONFIG_FILE[] = "example.cfg";

/* The settings of the logger "example" as an operator writes them for the reference host. */
static int write_config(void) {
    FILE* file = fopen(CONFIG_FILE, "w");
    if (file == NULL) {
        return 0;
    }
    fputs("# the logger \"example\"\nexample/log/ident=example\nexample/log/filter=6\n", file);
    return fclose(file) == 0;
}

int main(int argc, char** argv) {
    const char* logFile = argc > 2 ? argv[2] : "example.log";
    VqlogModule vidiv = vqlog_load(argc > 1 ? argv[1] : NULL);
    VqlogLogger log;
    int failures = 0;

    if (vidiv.info == NULL) {
        fprintf(stderr, "example_host: %s\n", vidiv.error);
        return 1;
    }
    printf("loaded %s\n", vidiv.info->name);
    if (!write_config() || !vqlog_config_load(&vidiv, CONFIG_FILE)) {
        fprintf(stderr, "example_host: no configuration file %s: %s\n", CONFIG_FILE, vidiv.error);
        vqlog_unload(&vidiv);
        return 1;
    }

    /* The logger reads its settings from the file's tree under its name, then takes these. */
    log = vqlog_create(&vidiv, "example", "file", logFile, "maxfilesize", "1048576", "maxfilenum",
                       "3", NULL);
    if (log.handle == 0) {
        fprintf(stderr, "example_host: %s\n", vidiv.error);
        vqlog_unload(&vidiv);
        return 1;
    }

    /* C's printf, checked by the compiler, with the caller's source position. */
    failures += !VQLOG_INFO(log, "started with %d %s", 2, "settings");
    failures += !VQLOG_ERROR(log, "disk %s is %d%% full", "/data", 93);
    /* INF3 (7) is above the filter of 6: the record is dropped, and the call succeeds. */
    failures += !VQLOG_PRINTF(log, VQLOG_LEVEL_INF3, "not written");

    /* An unknown property: the module reports it to the host library and refuses it. */
    if (vqlog_set(&log, "colour", "1")) {
        ++failures;
    } else {
        printf("%s\n", vidiv.error);
    }

    /* The logger's settings back into the tree under its name, and the tree into the file. */
    failures += !vqlog_save(&log, "example") || !vqlog_config_save(&vidiv, CONFIG_FILE);
    failures += !vqlog_destroy(&log);
    vqlog_unload(&vidiv);
    printf("%d calls failed\n", failures);
    return failures == 0 ? 0 : 1;
}
