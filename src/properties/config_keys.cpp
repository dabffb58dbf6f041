// Properties: the keys of one settings load or save (config_keys.h).
#include "properties/config_keys.h"

#include "base/scratch_buffer.h"
#include "base/text.h"
#include "format/format.h"
#include "hostlink/config.h"
#include "hostlink/report.h"
#include "properties/numbers.h"
#include "properties/template_escapes.h"

#include <cerrno>
#include <cstring>

namespace vidiv {
namespace {

// Key paths up to this many units with their terminator need no allocation.
constexpr std::size_t LOCAL_KEY_PATH_UNITS = 128;
constexpr int LEVEL_KEY_UNITS = 32;
constexpr int NUMBER_UNITS = 32;
// Room for the saved form of any template that a load can give (511 units, every one doubled).
constexpr std::size_t LOCAL_ESCAPED_UNITS = 1024;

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

} // namespace

SettingsReader::SettingsReader(const char16_t* path) : path_(path) {
    text[TEXT_CAPACITY] = u'\0';
}

bool SettingsReader::readText(const char16_t* key) {
    return read_key(path_, key, text, TEXT_CAPACITY) != 0 && text[0] != u'\0';
}

bool SettingsReader::readNumber(const char16_t* key, std::int32_t& value) {
    number_[NUMBER_CAPACITY] = u'\0';
    if (read_key(path_, key, number_, NUMBER_CAPACITY) == 0) {
        return false;
    }
    value = read_with_base_prefix(number_);
    return true;
}

bool SettingsReader::readLevelName(const char16_t* prefix, int level) {
    return readLevelKey(prefix, u"L", level) || readLevelKey(prefix, u"", level);
}

bool SettingsReader::readLevelKey(const char16_t* prefix, const char16_t* form, int level) {
    char16_t key[LEVEL_KEY_UNITS];
    format_wide(key, LEVEL_KEY_UNITS, u"%ls%ls%i", prefix, form, level);
    key[LEVEL_KEY_UNITS - 1] = u'\0';
    return readText(key);
}

SettingsWriter::SettingsWriter(const char16_t* root) {
    const int written = format_wide(key_, KEY_UNITS, u"%ls", root != nullptr ? root : u"");
    rootLength_ = written >= 0 ? written : static_cast<int>(text_length(key_));
}

void SettingsWriter::write(const char16_t* key, const char16_t* value) {
    writeKey(key, u"", value);
}

void SettingsWriter::writeNumber(const char16_t* key, std::int32_t value) {
    char16_t number[NUMBER_UNITS];
    format_wide(number, NUMBER_UNITS, u"%i", value);
    number[NUMBER_UNITS - 1] = u'\0';
    write(key, number);
}

void SettingsWriter::writeEscaped(const char16_t* key, const char16_t* text) {
    ScratchBuffer<char16_t, LOCAL_ESCAPED_UNITS> saved;
    if (!saved.reserve(escaped_template_length(text) + 1)) {
        report_error(ENOMEM, nullptr);
        write(key, text);
        return;
    }
    escape_template(text, saved.get());
    write(key, saved.get());
}

void SettingsWriter::writeLevelName(const char16_t* prefix, int level, const char16_t* name) {
    char16_t suffix[NUMBER_UNITS];
    format_wide(suffix, NUMBER_UNITS, u"L%i", level);
    writeKey(prefix, suffix, name);
}

void SettingsWriter::writeKey(const char16_t* key, const char16_t* suffix, const char16_t* value) {
    format_wide(key_ + rootLength_, KEY_UNITS - rootLength_, u"/%ls%ls", key, suffix);
    cfg_set(key_, value);
}

} // namespace vidiv
