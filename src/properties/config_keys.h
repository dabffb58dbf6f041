// Properties: the keys of one load or save of a logger's settings in the host's configuration tree.
// A load reads the keys under the object's path, a save writes them under a root that the host
// names.
#pragma once

#include <cstdint>

namespace vidiv {

// The value buffers of one load, and the two kinds of keys: a text counts only when it is not
// empty, a number whenever the host answers.
class SettingsReader {
public:
    static constexpr int TEXT_CAPACITY = 511;

    // Under `path`, the root when null.
    explicit SettingsReader(const char16_t* path);

    // True when the host gives the key a non-empty text, which is then in `text`.
    bool readText(const char16_t* key);
    // True when the host answers the key; its number, read with a base prefix allowed
    // (read_with_base_prefix, numbers.h), is then in `value`.
    bool readNumber(const char16_t* key, std::int32_t& value);
    // The level's name in `text`: the key prefix + "L" + level, then prefix + level, each only when
    // it gives a name.
    bool readLevelName(const char16_t* prefix, int level);

    char16_t text[TEXT_CAPACITY + 1];

private:
    static constexpr int NUMBER_CAPACITY = 31;

    bool readLevelKey(const char16_t* prefix, const char16_t* form, int level);

    const char16_t* path_;
    char16_t number_[NUMBER_CAPACITY + 1];
};

// The keys of one save: the root, cut to 511 units, with "/", the key and its suffix after it cut
// to what fits. The host's answers do not matter: every key is written.
class SettingsWriter {
public:
    // A null root is the empty one.
    explicit SettingsWriter(const char16_t* root);

    void write(const char16_t* key, const char16_t* value);
    // In decimal.
    void writeNumber(const char16_t* key, std::int32_t value);
    // With every backslash doubled, so that a load's escape processing gives the text back
    // (template_escapes.h). Only a text longer than any load gives takes its saved form from the
    // heap; when that fails, it is reported and written as it is.
    void writeEscaped(const char16_t* key, const char16_t* text);
    // Under the key prefix + "L" + level.
    void writeLevelName(const char16_t* prefix, int level, const char16_t* name);

private:
    static constexpr int KEY_UNITS = 512;

    void writeKey(const char16_t* key, const char16_t* suffix, const char16_t* value);

    char16_t key_[KEY_UNITS];
    int rootLength_;
};

} // namespace vidiv
