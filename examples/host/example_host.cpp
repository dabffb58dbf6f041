// A host of the vidiv module in C++17, through vqlog.hpp: it loads the module, creates a logger
// with properties, logs narrow records with C's printf (checked by the compiler) and a wide one
// in the module's dialect, has a property refused, and leaves the rest to the destructors. The
// module reports through the reference host library beside it, which prints the reports on
// standard error.
//
// usage: example_host_cpp [MODULE [LOG_FILE]]   (defaults: the installed module, "example.log")
// Built and run by vidiv's tests, and buildable on its own against an installed package.
#include <vqlog/vqlog.hpp>

#include <cstdio>

int main(int argc, char** argv) {
    try {
        const vqlog::Module vidiv = argc > 1 ? vqlog::Module(argv[1]) : vqlog::Module();
        const vqlog::Logger log(
            vidiv, "example",
            {{"file", argc > 2 ? argv[2] : "example.log"}, {"ident", "example"}, {"filter", "6"}});
        int failures = 0;
        failures += !log.info(VQLOG_HERE, "started with %d %s", 2, "settings");
        failures += !log.error(VQLOG_HERE, u"disk %ls is %d%% full", u"/data", 93);
        // INF3 (7) is above the filter of 6: the record is dropped, and the call succeeds.
        failures += !log.write(VQLOG_LEVEL_INF3, VQLOG_HERE, "not written");
        // An unknown property: the module reports it to the host library and refuses it.
        failures += log.set("colour", "1");
        std::printf("%d calls failed\n", failures);
        return failures == 0 ? 0 : 1;
    } catch (const vqlog::Error& error) {
        std::fprintf(stderr, "example_host_cpp: %s\n", error.what());
        return 1;
    }
}
