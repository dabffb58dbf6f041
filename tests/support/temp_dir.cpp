// Test support: temporary directory trees on the real file system, through std::filesystem so
// that the fixture does not lean on the code under test.
#include "support/temp_dir.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace vidiv::test {

// Creates a directory under a name not yet taken, resolves the helpers' paths against it and
// removes the tree at the end. The name joins a random number with a process-wide counter, so two
// objects in one process never try the same one. An existing directory makes create_directory
// return false and leads to the next of 100 attempts, while other errors throw.
TempDir::TempDir() {
    static std::atomic<unsigned> created{0};
    std::random_device random;
    fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name =
            "vidiv-test-" + std::to_string(random()) + "-" + std::to_string(created.fetch_add(1));
        fs::path candidate = base / name;
        if (fs::create_directory(candidate)) {
            path_ = candidate.make_preferred().u16string();
            return;
        }
    }
    throw std::runtime_error("no temporary directory could be created");
}

TempDir::~TempDir() {
    // The error_code overload reports a failed removal without throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(fs::path(path_), ignored);
}

std::u16string TempDir::join(std::u16string_view relative) const {
    // An absolute argument would replace the root instead of being appended to it.
    return (fs::path(path_) / fs::path(relative)).make_preferred().u16string();
}

void TempDir::writeFile(std::u16string_view relative, std::string_view content) const {
    // An existing file is truncated, but missing parent directories are not created, and the check
    // below then throws.
    std::ofstream file(fs::path(join(relative)), std::ios::binary);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!file) {
        throw std::runtime_error("test file could not be written");
    }
}

std::set<std::string> TempDir::entries() const {
    std::set<std::string> names;
    fs::path root(path_);
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string name = entry.path().lexically_relative(root).generic_string();
        names.insert(entry.is_directory() ? name + "/" : name);
    }
    return names;
}

std::map<std::string, std::string> TempDir::files() const {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(fs::path(path_))) {
        if (entry.is_regular_file()) {
            std::ifstream file(entry.path(), std::ios::binary);
            std::ostringstream text;
            // An empty file sets failbit on text here, yet str() still yields "", so the file is
            // listed with empty contents.
            text << file.rdbuf();
            contents[entry.path().filename().generic_string()] = text.str();
        }
    }
    return contents;
}

} // namespace vidiv::test
