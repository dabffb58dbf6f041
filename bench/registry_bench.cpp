// Time per call of the registry of live objects (src/module/object_registry.cpp): the lookup and
// release that the call entry makes for every call on an object, with few and with many live
// objects, beside a record that its logger's filter drops (the cheapest call that does work).
#include "entry/entry.h"
#include "module/object_registry.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

std::vector<ObjectHandle> create_loggers(int count) {
    std::vector<ObjectHandle> loggers;
    for (int index = 0; index < count; ++index) {
        ObjCreateArgs record{};
        record.name = u"registry";
        if (vidiv::ModuleEntry(0, CALL_OBJ_CREATE, &record, 0) == 1) {
            loggers.push_back(record.handle);
        }
    }
    return loggers;
}

void destroy_loggers(std::vector<ObjectHandle>& loggers) {
    for (ObjectHandle& logger : loggers) {
        vidiv::ModuleEntry(0, CALL_OBJ_DESTROY, &logger, 0);
    }
}

void registryLookup(benchmark::State& state) {
    std::vector<ObjectHandle> loggers = create_loggers(static_cast<int>(state.range(0)));
    const ObjectHandle target = loggers.back();
    for (auto _ : state) {
        const vidiv::ObjectCall call(target);
        benchmark::DoNotOptimize(call.object());
    }
    destroy_loggers(loggers);
}
BENCHMARK(registryLookup)->ArgName("live")->Arg(1)->Arg(1000);

void filteredRecord(benchmark::State& state) {
    std::vector<ObjectHandle> loggers = create_loggers(1);
    LogRecord record{};
    record.level = 9;
    record.format = u"dropped";
    for (auto _ : state) {
        benchmark::DoNotOptimize(vidiv::ModuleEntry(loggers[0], CALL_LOG, &record, 0));
    }
    destroy_loggers(loggers);
}
BENCHMARK(filteredRecord);

} // namespace

BENCHMARK_MAIN();
