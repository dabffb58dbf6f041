// Benchmarks: threads logging at once; see thread_runs.h.
#include "thread_runs.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace bench {
namespace {

// Counts the threads that wait and lets them all go at once.
class StartGate {
public:
    void wait_to_go() {
        std::unique_lock lock(mutex_);
        ++waiting_;
        // Both sides wait on one condition variable, so notify_one could wake another waiting
        // thread instead of the one in wait_for.
        changed_.notify_all();
        // The predicate covers spurious wake-ups and the notifications of threads that arrive
        // later.
        changed_.wait(lock, [this] { return open_; });
    }
    void wait_for(int threads) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return waiting_ == threads; });
    }
    void open() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int waiting_ = 0;
    bool open_ = false;
};

} // namespace

std::int64_t steady_nanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

ThreadRun run_threads(int threads, int records, const std::function<bool(int, int)>& log,
                      const std::function<void()>& release) {
    ThreadRun run;
    // All rows get their full size before a thread starts, so each thread writes its own row
    // without a lock and nothing is reallocated under it.
    run.answers.assign(threads, std::vector<std::uint8_t>(records, 0));
    std::vector<std::int64_t> ends(threads, 0);
    StartGate gate;
    std::vector<std::thread> running;
    for (int thread = 0; thread < threads; ++thread) {
        // `thread` is captured by value because the loop changes it while earlier threads still
        // run.
        running.emplace_back([&, thread] {
            std::vector<std::uint8_t>& answers = run.answers[thread];
            gate.wait_to_go();
            for (int record = 0; record < records; ++record) {
                answers[record] = log(thread, record) ? 1 : 0;
            }
            ends[thread] = steady_nanoseconds();
        });
    }
    gate.wait_for(threads);
    if (release) {
        release();
    }
    // Taken before the gate opens, so no record can begin ahead of the start time.
    run.startNanoseconds = steady_nanoseconds();
    gate.open();
    for (std::thread& thread : running) {
        thread.join();
    }
    // Safe to read only after the joins. The slowest thread sets the end: 900 and 1200 give 1200.
    // At least one thread is required, as an empty `ends` has no maximum.
    run.endNanoseconds = *std::max_element(ends.begin(), ends.end());
    return run;
}

} // namespace bench
