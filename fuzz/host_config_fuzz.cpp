// libFuzzer target for the reference host's configuration file (host/src/config_text.h,
// config_file.h): any bytes read as a file, and any tree written and read back. Checked: a text
// that reads is written back in a form that reads as the same tree and is written alike again;
// the file reads as its text does, naming the file in its error; every tree of keys and values
// that the module can hand the host (non-empty keys, no NUL) comes back from its file exactly.
// Configure with clang and -DVIDIV_BUILD_FUZZ=ON (fuzz/CMakeLists.txt), or run scripts/fuzz.
#include "config_file.h"
#include "config_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

namespace {

constexpr char16_t PART_SEPARATOR = 0xFFFF;

std::string filePath;

void write_raw(const std::string_view bytes) {
    std::FILE* file = std::fopen(filePath.c_str(), "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        std::fclose(file) != 0) {
        __builtin_trap();
    }
}

void check_text(std::string_view text) {
    std::string error;
    const std::optional<vqhost::ConfigTree> tree = vqhost::parse_config_text(text, error);

    write_raw(text);
    std::string fileError;
    const std::optional<vqhost::ConfigTree> fromFile =
        vqhost::read_config_file(filePath.c_str(), fileError);
    if (fromFile != tree || (!tree && fileError != filePath + ":" + error)) {
        __builtin_trap();
    }
    if (!tree) {
        return;
    }
    const std::string written = vqhost::format_config_text(*tree);
    const std::optional<vqhost::ConfigTree> again = vqhost::parse_config_text(written, error);
    if (again != tree || vqhost::format_config_text(*again) != written) {
        __builtin_trap();
    }
}

// Keys and values from the input's UTF-16 units, apart by U+FFFF.
void check_tree(std::string_view bytes) {
    vqhost::ConfigTree tree;
    std::u16string parts[2];
    std::size_t part = 0;
    const auto finish_entry = [&] {
        if (!parts[0].empty()) {
            tree[parts[0]] = parts[1];
        }
        parts[0].clear();
        parts[1].clear();
    };
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        const auto unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                                static_cast<unsigned char>(bytes[at + 1]) << 8);
        if (unit == PART_SEPARATOR) {
            if (part == 1) {
                finish_entry();
            }
            part = 1 - part;
        } else if (unit != u'\0') {
            parts[part] += unit;
        }
    }
    finish_entry();

    std::string error;
    if (!vqhost::write_config_file(filePath.c_str(), tree, error)) {
        __builtin_trap();
    }
    const std::optional<vqhost::ConfigTree> read =
        vqhost::read_config_file(filePath.c_str(), error);
    if (read != tree) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::filesystem::path memory("/dev/shm");
    const std::filesystem::path directory =
        std::filesystem::is_directory(memory) ? memory : std::filesystem::temp_directory_path();
    filePath = (directory / ("vidiv-host-config-fuzz-" + std::to_string(getpid()))).string();
    std::atexit([] { std::remove(filePath.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check_text(bytes);
    check_tree(bytes);
    return 0;
}
