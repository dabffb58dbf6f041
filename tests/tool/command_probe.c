/* The command of vqlog's "-- COMMAND" tests, the same on both systems: writes each line it is
 * given to its standard output or error, unbuffered and in order, then exits with STATUS.
 * usage: command_probe STATUS [1:TEXT | 2:TEXT | 1xN:TEXT | 2xN:TEXT]...
 * "1:TEXT" is the line TEXT on standard output, "2:TEXT" on standard error; "1xN:TEXT" and
 * "2xN:TEXT" are the N lines "TEXT 1" to "TEXT N". */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void line(int stream, const char* text, long number) {
    FILE* out = stream == 2 ? stderr : stdout;
    if (number > 0) {
        fprintf(out, "%s %ld\n", text, number);
    } else {
        fprintf(out, "%s\n", text);
    }
    fflush(out);
}

int main(int argc, char** argv) {
    if (argc < 2) {
        return 64;
    }
    for (int at = 2; at < argc; ++at) {
        const char* argument = argv[at];
        const char* colon = strchr(argument, ':');
        if (colon == NULL || (argument[0] != '1' && argument[0] != '2')) {
            return 64;
        }
        const long count = argument[1] == 'x' ? strtol(argument + 2, NULL, 10) : 0;
        if (count == 0) {
            line(argument[0] - '0', colon + 1, 0);
        }
        for (long number = 1; number <= count; ++number) {
            line(argument[0] - '0', colon + 1, number);
        }
    }
    return atoi(argv[1]);
}
