// vqlog's throughput against the module's own cost per record: the same lines logged into a file
// once through the module's entry by this program (CALL_LOG with "%ls" and the line, the texts
// made beforehand) and once by vqlog reading them from standard input. vqlog's start-up (a run
// on empty input) is taken off its time. The runs alternate and each figure is the best of its
// runs, so that a slow moment of the machine does not fall on one side only; native only.
// usage: vidiv_vqlog_bench [RECORDS]   (beside vqlog and the module in bin/)
#include "vqhost/reference_host.h"
#include "vqlog/vqlog.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int RUNS = 5;

std::vector<std::string> make_lines(int count) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(count));
    for (int at = 0; at < count; ++at) {
        lines.push_back("request " + std::to_string(100000 + at) + " from 10.0.0." +
                        std::to_string(at % 250) + " took " + std::to_string(at % 97) +
                        " ms, status 200, 1432 bytes");
    }
    return lines;
}

std::u16string widen(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

std::int32_t log_line(const ModuleInfo* module, ObjectHandle logger, const char16_t* line, ...) {
    va_list values;
    va_start(values, line);
    LogRecord record{};
    record.level = 5;
    record.file = "vqlog";
    record.function = "main";
    record.format = u"%ls";
    record.args = VQ_ARGS_FROM_VA_LIST(values);
    const std::int32_t result = module->entry(logger, CALL_LOG, &record, 0);
    va_end(values);
    return result;
}

// Seconds for all lines through the entry.
double direct_run(const ModuleInfo* module, const std::vector<std::u16string>& lines,
                  const fs::path& file) {
    fs::remove(file);
    ObjCreateArgs create{};
    create.name = u"bench";
    module->entry(0, CALL_OBJ_CREATE, &create, 0);
    const std::u16string fileName = widen(file.string());
    ValueAssign assignment{u"file", fileName.c_str()};
    module->entry(create.handle, CALL_OBJ_SET, &assignment, 0);
    const auto start = Clock::now();
    for (const std::u16string& line : lines) {
        log_line(module, create.handle, u"%ls", line.c_str());
    }
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    module->entry(0, CALL_OBJ_DESTROY, &create.handle, 0);
    return elapsed.count();
}

// Seconds for one vqlog run with input as its standard input.
double vqlog_run(const fs::path& program, const fs::path& input, const fs::path& file) {
    fs::remove(file);
    const std::string fileOption = "file=" + file.string();
    std::vector<std::string> words = {program.string(), "--name", "bench", "-o", fileOption};
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "vqlog failed (status %d)\n", status);
        std::exit(1);
    }
    return elapsed.count();
}

} // namespace

int main(int argc, char** argv) {
    const int records = argc > 1 ? std::atoi(argv[1]) : 200000;
    const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
    const fs::path work =
        fs::temp_directory_path() / ("vidiv-vqlog-bench-" + std::to_string(getpid()));
    fs::create_directories(work);

    const std::vector<std::string> lines = make_lines(records);
    const fs::path input = work / "input.txt";
    const fs::path empty = work / "empty.txt";
    {
        std::FILE* out = std::fopen(input.c_str(), "wb");
        for (const std::string& line : lines) {
            std::fputs((line + "\n").c_str(), out);
        }
        std::fclose(out);
        std::fclose(std::fopen(empty.c_str(), "wb"));
    }
    std::vector<std::u16string> wideLines;
    for (const std::string& line : lines) {
        wideLines.push_back(widen(line));
    }

    vqhost_set_echo(0);
    void* library = dlopen((bin / "vidiv.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto* module = library != nullptr
                             ? static_cast<const ModuleInfo*>(dlsym(library, "vqmoduleinfo"))
                             : nullptr;
    if (module == nullptr) {
        std::fprintf(stderr, "cannot load %s\n", (bin / "vidiv.so").c_str());
        return 1;
    }
    const fs::path program = bin / "vqlog";
    double direct = 1e9;
    double startup = 1e9;
    double tool = 1e9;
    for (int run = 0; run < RUNS; ++run) {
        direct = std::min(direct, direct_run(module, wideLines, work / "direct.log"));
        startup = std::min(startup, vqlog_run(program, empty, work / "empty.log"));
        tool = std::min(tool, vqlog_run(program, input, work / "tool.log"));
    }
    const double directPerRecord = direct / records * 1e9;
    const double toolPerRecord = (tool - startup) / records * 1e9;
    std::printf("records                 %d (%zu bytes per line)\n", records, lines[0].size() + 1);
    std::printf("module, through entry   %.0f ns/record\n", directPerRecord);
    std::printf("vqlog, from stdin       %.0f ns/record (start-up of %.1f ms taken off)\n",
                toolPerRecord, startup * 1e3);
    std::printf("vqlog's addition        %+.1f %%\n", (toolPerRecord / directPerRecord - 1) * 100);
    fs::remove_all(work);
    return 0;
}
