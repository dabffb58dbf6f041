// Properties: loading from the host's configuration tree (settings_load.h).
#include "properties/settings_load.h"

#include "base/scratch_buffer.h"
#include "base/text.h"
#include "format/format.h"
#include "hostlink/config.h"
#include "hostlink/report.h"
#include "properties/logger_fields.h"
#include "properties/numbers.h"
#include "properties/property_table.h"
#include "properties/template_escapes.h"

#include <cerrno>
#include <cstring>

namespace vidiv {
namespace {

constexpr int TEXT_CAPACITY = 511;
constexpr int NUMBER_CAPACITY = 31;
// Key paths up to this many units with their terminator need no allocation.
constexpr std::size_t LOCAL_KEY_PATH_UNITS = 128;
constexpr int LEVEL_KEY_UNITS = 32;

// One read of path + "/" + key; the host's answer is in buffer when the result is non-zero.
std::int32_t read_key(const char16_t* path, const char16_t* key, char16_t* buffer, int capacity) {
    if (path == nullptr) {
        return cfg_get(key, buffer, capacity);
    }
    const std::size_t pathLength = text_length(path);
    const std::size_t keyLength = text_length(key);
    ScratchBuffer<char16_t, LOCAL_KEY_PATH_UNITS> keyPath;
    if (!keyPath.reserve(pathLength + keyLength + 2)) {
        report_error(ENOMEM, nullptr);
        return 0;
    }
    std::memcpy(keyPath.get(), path, pathLength * sizeof(char16_t));
    keyPath.get()[pathLength] = u'/';
    std::memcpy(keyPath.get() + pathLength + 1, key, (keyLength + 1) * sizeof(char16_t));
    return cfg_get(keyPath.get(), buffer, capacity);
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
    bool readLevelName(const char16_t* prefix, int level) {
        return readLevelKey(prefix, u"L", level) || readLevelKey(prefix, u"", level);
    }

    char16_t text[TEXT_CAPACITY + 1];

private:
    bool readLevelKey(const char16_t* prefix, const char16_t* form, int level) {
        char16_t key[LEVEL_KEY_UNITS];
        format_wide(key, LEVEL_KEY_UNITS, u"%ls%ls%i", prefix, form, level);
        key[LEVEL_KEY_UNITS - 1] = u'\0';
        return readText(key);
    }

    const char16_t* path_;
    char16_t number_[NUMBER_CAPACITY + 1];
};

// A template's escapes are processed before it is kept, so one that they leave empty is absent
// like any other empty text.
void load_row(LoggerSettings& settings, const PropertyRow& row, SettingsReader& reader) {
    std::int32_t number = 0;
    switch (row.kind) {
    case PropertyKind::TEXT:
        if (reader.readText(row.key)) {
            replace_text(settings.*row.text, reader.text);
        }
        break;
    case PropertyKind::TEMPLATE:
        if (reader.readText(row.key)) {
            process_template_escapes(reader.text);
            replace_text(settings.*row.text, reader.text);
        }
        break;
    case PropertyKind::NUMBER:
        settings.*row.number = reader.readNumber(row.key, number) ? row.reader(number) : row.absent;
        break;
    case PropertyKind::FLAG:
        if (reader.readNumber(row.key, number)) {
            settings.*row.flag = number != 0;
        }
        break;
    case PropertyKind::LEVEL_NAME:
        for (int level = 0; level < LEVEL_COUNT; ++level) {
            replace_level_name(settings, level,
                               reader.readLevelName(row.key, level) ? reader.text : nullptr);
        }
        break;
    }
}

} // namespace

void load_settings(LoggerSettings& settings, const char16_t* path) {
    SettingsReader reader(path);
    for (const PropertyRow& row : PROPERTY_TABLE) {
        load_row(settings, row, reader);
    }
}

} // namespace vidiv
