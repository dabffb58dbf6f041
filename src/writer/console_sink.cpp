// Record writing: the console sink (console_sink.h). The line goes out from its own buffer;
// nothing is allocated per record.
#include "writer/console_sink.h"

#include "base/lock_order.h"
#include "platform/platform.h"

#include <atomic>

namespace vidiv {
namespace {

using enum platform::ConsoleColour;

// Red for levels 0 to 3, yellow for warnings, grey for information, cyan for debugging.
constexpr platform::ConsoleColour CONSOLE_COLOURS[LEVEL_COUNT] = {RED,  RED,  RED,  RED,  YELLOW,
                                                                  GREY, GREY, GREY, CYAN, CYAN};

// Null only in a program that links the module's code without its load hook: coloured lines are
// then not kept together.
std::atomic<platform::Semaphore*> consoleSemaphore{nullptr};

} // namespace

void console_semaphore_create() {
    consoleSemaphore.store(platform::semaphore_create(1, 1));
}

void console_semaphore_close() {
    if (platform::Semaphore* semaphore = consoleSemaphore.exchange(nullptr)) {
        platform::semaphore_close(semaphore);
    }
}

void console_semaphore_renew() {
    if (platform::Semaphore* semaphore = consoleSemaphore.load()) {
        platform::semaphore_renew(semaphore, 1);
    }
}

bool ConsoleSink::prepare(BuiltLine& line) {
    line.coloured = settings_.coloring;
    return true;
}

bool ConsoleSink::write(BuiltLine& line) {
    platform::console_attach();
    if (!line.coloured) {
        platform::console_write(line.text, line.length, NONE);
        return true;
    }
    platform::Semaphore* semaphore = consoleSemaphore.load();
    if (semaphore == nullptr) {
        platform::console_write(line.text, line.length, CONSOLE_COLOURS[line.levelIndex]);
        return true;
    }
    lock_rank_enter(LockRank::CONSOLE);
    platform::semaphore_wait(semaphore);
    platform::console_write(line.text, line.length, CONSOLE_COLOURS[line.levelIndex]);
    platform::semaphore_release(semaphore);
    lock_rank_leave(LockRank::CONSOLE);
    return true;
}

} // namespace vidiv
