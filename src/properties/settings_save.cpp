// Properties: saving into the host's configuration tree (settings_save.h).
#include "properties/settings_save.h"

#include "base/scratch_buffer.h"
#include "base/text.h"
#include "format/format.h"
#include "hostlink/config.h"
#include "hostlink/report.h"
#include "properties/logger_fields.h"
#include "properties/property_table.h"
#include "properties/template_escapes.h"

#include <cerrno>

namespace vidiv {
namespace {

constexpr int KEY_UNITS = 512;
constexpr int NUMBER_UNITS = 32;
// Room for the saved form of any template that a load can give (511 units, every one doubled).
constexpr std::size_t LOCAL_TEMPLATE_UNITS = 1024;

// The keys of one save: the root, cut to 511 units, with "/", the key and its suffix after it
// cut to what fits.
class SettingsWriter {
public:
    explicit SettingsWriter(const char16_t* root) {
        const int written = format_wide(key_, KEY_UNITS, u"%ls", root != nullptr ? root : u"");
        rootLength_ = written >= 0 ? written : static_cast<int>(text_length(key_));
    }

    void write(const char16_t* key, const char16_t* value) { writeKey(key, u"", value); }
    void writeNumber(const char16_t* key, std::int32_t value) {
        char16_t number[NUMBER_UNITS];
        format_wide(number, NUMBER_UNITS, u"%i", value);
        number[NUMBER_UNITS - 1] = u'\0';
        write(key, number);
    }
    void writeLevelName(const char16_t* prefix, int level, const char16_t* name) {
        char16_t suffix[NUMBER_UNITS];
        format_wide(suffix, NUMBER_UNITS, u"L%i", level);
        writeKey(prefix, suffix, name);
    }

private:
    void writeKey(const char16_t* key, const char16_t* suffix, const char16_t* value) {
        format_wide(key_ + rootLength_, KEY_UNITS - rootLength_, u"/%ls%ls", key, suffix);
        cfg_set(key_, value);
    }

    char16_t key_[KEY_UNITS];
    int rootLength_;
};

// Backslashes are doubled so that the load's escape processing gives the template back. Only a
// template longer than any load gives takes its saved form from the heap; when that fails, it is
// saved as held.
void write_template(SettingsWriter& writer, const char16_t* key, const OwnedText& held) {
    if (!held) {
        writer.write(key, DEFAULT_LINE_TEMPLATE);
        return;
    }
    ScratchBuffer<char16_t, LOCAL_TEMPLATE_UNITS> saved;
    if (!saved.reserve(escaped_template_length(held.get()) + 1)) {
        report_error(ENOMEM, nullptr);
        writer.write(key, held.get());
        return;
    }
    escape_template(held.get(), saved.get());
    writer.write(key, saved.get());
}

void save_row(const LoggerSettings& settings, const PropertyRow& row, SettingsWriter& writer) {
    switch (row.kind) {
    case PropertyKind::TEXT:
        writer.write(row.key, text_or_empty(settings.*row.text));
        break;
    case PropertyKind::TEMPLATE:
        write_template(writer, row.key, settings.*row.text);
        break;
    case PropertyKind::NUMBER:
        writer.writeNumber(row.key, settings.*row.number);
        break;
    case PropertyKind::FLAG:
        writer.writeNumber(row.key, settings.*row.flag ? 1 : 0);
        break;
    case PropertyKind::LEVEL_NAME:
        for (int level = 0; level < LEVEL_COUNT; ++level) {
            writer.writeLevelName(row.key, level, settings.levelName(level));
        }
        break;
    }
}

} // namespace

void save_settings(const LoggerSettings& settings, const char16_t* root) {
    SettingsWriter writer(root);
    for (const PropertyRow& row : PROPERTY_TABLE) {
        save_row(settings, row, writer);
    }
}

} // namespace vidiv
