// Test support: a fresh directory under the system's temporary directory, removed with all it
// holds when the fixture goes, with helpers to fill it and list what it holds.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace vidiv::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory's own path in the platform's form.
    const std::u16string& path() const { return path_; }
    // `relative` (with "/" between its levels) under the directory, in the platform's form.
    std::u16string join(std::u16string_view relative) const;

    void writeFile(std::u16string_view relative, std::string_view content) const;
    // Every entry below the directory, named relative to it with "/" between levels; directories
    // end in "/".
    std::set<std::string> entries() const;
    // Every regular file directly in the directory, by name, with its contents.
    std::map<std::string, std::string> files() const;

private:
    std::u16string path_;
};

} // namespace vidiv::test
