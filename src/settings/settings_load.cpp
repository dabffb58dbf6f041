// Logger settings: loading the logger's settings from the host's configuration tree, under the
// object's settings path. setPath runs it when the call entry names a new object.
#include "base/memory.h"
#include "base/text.h"
#include "format/format.h"
#include "hostlink/config.h"
#include "hostlink/report.h"
#include "module/level_count.h"
#include "module/logger.h"
#include "settings/logger_fields.h"
#include "settings/numbers.h"
#include "settings/template_escapes.h"

#include <cerrno>
#include <cstring>

namespace vidiv {
namespace {

constexpr int TEXT_CAPACITY = 511;
constexpr int NUMBER_CAPACITY = 31;
// Key paths up to this many units with their terminator are built on the stack.
constexpr std::size_t LOCAL_KEY_PATH_UNITS = 128;
constexpr int LEVEL_KEY_UNITS = 32;

// One read of path + "/" + key; the host's answer is in buffer when the result is non-zero.
std::int32_t read_key(const char16_t* path, const char16_t* key, char16_t* buffer, int capacity) {
    if (path == nullptr) {
        return cfg_get(key, buffer, capacity);
    }
    const std::size_t pathLength = text_length(path);
    const std::size_t keyLength = text_length(key);
    const std::size_t units = pathLength + keyLength + 2;
    char16_t local[LOCAL_KEY_PATH_UNITS];
    char16_t* keyPath = local;
    if (units > LOCAL_KEY_PATH_UNITS) {
        keyPath = static_cast<char16_t*>(vq_alloc(units * sizeof(char16_t)));
        if (keyPath == nullptr) {
            report_error(ENOMEM, nullptr);
            return 0;
        }
    }
    std::memcpy(keyPath, path, pathLength * sizeof(char16_t));
    keyPath[pathLength] = u'/';
    std::memcpy(keyPath + pathLength + 1, key, (keyLength + 1) * sizeof(char16_t));
    const std::int32_t result = cfg_get(keyPath, buffer, capacity);
    if (keyPath != local) {
        vq_free(keyPath);
    }
    return result;
}

// The value buffers of one load, and the two kinds of keys: a text counts only when it is not
// empty, a number whenever the host answers.
class SettingsReader {
public:
    explicit SettingsReader(const char16_t* path) : path_(path) { text[TEXT_CAPACITY] = u'\0'; }

    bool readText(const char16_t* key) {
        return read_key(path_, key, text, TEXT_CAPACITY) != 0 && text[0] != u'\0';
    }
    bool readNumber(const char16_t* key, std::int32_t& value) {
        number_[NUMBER_CAPACITY] = u'\0';
        if (read_key(path_, key, number_, NUMBER_CAPACITY) == 0) {
            return false;
        }
        value = read_with_base_prefix(number_);
        return true;
    }
    // The level's name: the "L" key, then the bare number, each only when it gives a name.
    bool readLevelName(int level) {
        return readLevelKey(u"log/levels/L%i", level) || readLevelKey(u"log/levels/%i", level);
    }

    char16_t text[TEXT_CAPACITY + 1];

private:
    bool readLevelKey(const char16_t* keyFormat, int level) {
        char16_t key[LEVEL_KEY_UNITS];
        format_wide(key, LEVEL_KEY_UNITS, keyFormat, level);
        key[LEVEL_KEY_UNITS - 1] = u'\0';
        return readText(key);
    }

    const char16_t* path_;
    char16_t number_[NUMBER_CAPACITY + 1];
};

} // namespace

// A template's escapes are processed before it is kept, so one that they leave empty is absent
// like any other empty text.
bool libvqLog::loadSettings() {
    SettingsReader reader(path);
    if (reader.readText(u"log/ident")) {
        replace_text(ident, reader.text);
    }
    if (reader.readText(u"log/file")) {
        replace_text(file, reader.text);
    }
    if (reader.readText(u"log/format")) {
        process_template_escapes(reader.text);
        replace_text(format, reader.text);
    }
    std::int32_t number = 0;
    filter = reader.readNumber(u"log/filter", number) ? clamp_filter(number) : 5;
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        replace_level_name(*this, level, reader.readLevelName(level) ? reader.text : nullptr);
    }
    maxfilesize = reader.readNumber(u"log/maxfilesize", number) ? number : -1;
    maxfilenum = reader.readNumber(u"log/maxfilenum", number) ? number : -1;
    if (reader.readNumber(u"log/coloring", number)) {
        coloring = number != 0;
    }
    resetSinks(LockHeld::NO);
    return true;
}

} // namespace vidiv
