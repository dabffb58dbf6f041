// Record writing: the console sink (console_sink.h). The line goes out from the logger's own
// buffer; nothing is allocated per record.
#include "writer/console_sink.h"

#include "base/text.h"
#include "module/logger.h"
#include "platform/platform.h"

#include <atomic>

namespace vidiv {
namespace {

using enum platform::ConsoleColour;

// Red for levels 0 to 3, yellow for warnings, grey for information, cyan for debugging.
constexpr platform::ConsoleColour CONSOLE_COLOURS[LEVEL_COUNT] = {RED,  RED,  RED,  RED,  YELLOW,
                                                                  GREY, GREY, GREY, CYAN, CYAN};

// Null only in a program that links the module's code without its load hook (the unit tests):
// coloured lines are then not kept together.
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

void write_to_console(const libvqLog& logger, int levelIndex) {
    platform::console_attach();
    const std::size_t length = text_length(logger.lineBuffer);
    if (!logger.coloring) {
        platform::console_write(logger.lineBuffer, length, NONE);
        return;
    }
    platform::Semaphore* semaphore = consoleSemaphore.load();
    if (semaphore != nullptr) {
        platform::semaphore_wait(semaphore);
    }
    platform::console_write(logger.lineBuffer, length, CONSOLE_COLOURS[levelIndex]);
    if (semaphore != nullptr) {
        platform::semaphore_release(semaphore);
    }
}

} // namespace vidiv
