// Reads and writes the reference host's configuration file (see config_file.h).
#include "config_file.h"

#include "utf8_text.h"

#include <cstdio>
#include <memory>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace vqhost {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File open_file(const char* pathUtf8, bool forWriting) {
#if defined(_WIN32)
    int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, pathUtf8, -1, nullptr, 0);
    if (units <= 0) {
        return nullptr;
    }
    std::wstring path(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, pathUtf8, -1, path.data(), units);
    return File(_wfopen(path.c_str(), forWriting ? L"wb" : L"rb"));
#else
    return File(std::fopen(pathUtf8, forWriting ? "wb" : "rb"));
#endif
}

// Escapes on the UTF-8 form: the four escaped characters never occur inside a multibyte sequence.
std::string escape(const std::u16string& text, bool isKey) {
    std::string out;
    for (char c : to_utf8(text)) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '=':
            out += isKey ? "\\=" : "=";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Splits one line at its first unescaped "=" and undoes the escapes.
bool parse_line(const std::string& line, std::string& key, std::string& value) {
    std::string* part = &key;
    for (std::size_t at = 0; at < line.size(); ++at) {
        char c = line[at];
        if (c == '=' && part == &key) {
            part = &value;
        } else if (c != '\\') {
            *part += c;
        } else if (++at == line.size()) {
            return false;
        } else {
            char escaped = line[at];
            *part += escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped;
        }
    }
    return part == &value;
}

} // namespace

std::optional<ConfigTree> read_config_file(const char* pathUtf8) {
    File file = open_file(pathUtf8, false);
    if (!file) {
        return std::nullopt;
    }
    std::string content;
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        content.append(chunk, got);
    }
    if (std::ferror(file.get())) {
        return std::nullopt;
    }
    ConfigTree tree;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos) {
            end = content.size();
        }
        std::string line = content.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        std::string key;
        std::string value;
        if (!parse_line(line, key, value)) {
            return std::nullopt;
        }
        auto wideKey = from_utf8(key);
        auto wideValue = from_utf8(value);
        if (!wideKey || !wideValue) {
            return std::nullopt;
        }
        tree[*wideKey] = *wideValue;
    }
    return tree;
}

bool write_config_file(const char* pathUtf8, const ConfigTree& tree) {
    File file = open_file(pathUtf8, true);
    if (!file) {
        return false;
    }
    for (const auto& [key, value] : tree) {
        std::string line = escape(key, true) + "=" + escape(value, false) + "\n";
        if (std::fwrite(line.data(), 1, line.size(), file.get()) != line.size()) {
            return false;
        }
    }
    return std::fclose(file.release()) == 0;
}

} // namespace vqhost
