// Logger settings: saving the logger's settings into the host's configuration tree under a root
// that the caller names. The call entry runs it under the object's exclusive lock.
#include "base/memory.h"
#include "base/text.h"
#include "format/format.h"
#include "hostlink/config.h"
#include "hostlink/report.h"
#include "module/level_count.h"
#include "module/logger.h"
#include "settings/logger_fields.h"
#include "settings/template_escapes.h"
#include "writer/template.h"

#include <cerrno>

namespace vidiv {
namespace {

constexpr int KEY_UNITS = 512;
constexpr int NUMBER_UNITS = 32;
// Room for the saved form of any template that a load can give (511 units, every one doubled).
constexpr std::size_t LOCAL_TEMPLATE_UNITS = 1024;

// The keys of one save: the root, cut to 511 units, with each suffix after it cut to what fits.
// The host's answers do not matter: every key is written.
class SettingsWriter {
public:
    explicit SettingsWriter(const char16_t* root) {
        const int written = format_wide(key_, KEY_UNITS, u"%ls", root != nullptr ? root : u"");
        rootLength_ = written >= 0 ? written : static_cast<int>(text_length(key_));
    }

    void write(const char16_t* suffix, const char16_t* value) {
        format_wide(key_ + rootLength_, KEY_UNITS - rootLength_, u"%ls", suffix);
        cfg_set(key_, value);
    }
    void writeNumber(const char16_t* suffix, std::int32_t value) {
        char16_t number[NUMBER_UNITS];
        format_wide(number, NUMBER_UNITS, u"%i", value);
        number[NUMBER_UNITS - 1] = u'\0';
        write(suffix, number);
    }
    void writeLevelName(int level, const char16_t* name) {
        format_wide(key_ + rootLength_, KEY_UNITS - rootLength_, u"/log/levels/L%i", level);
        cfg_set(key_, name);
    }

private:
    char16_t key_[KEY_UNITS];
    int rootLength_;
};

// Backslashes are doubled so that the load's escape processing gives the template back. Only a
// template longer than any load gives takes its saved form from the heap; when that fails, it is
// saved as held.
void write_template(SettingsWriter& writer, const char16_t* templateText) {
    if (templateText == nullptr) {
        writer.write(u"/log/format", DEFAULT_LINE_TEMPLATE);
        return;
    }
    const std::size_t units = escaped_template_length(templateText) + 1;
    char16_t local[LOCAL_TEMPLATE_UNITS];
    char16_t* saved = local;
    if (units > LOCAL_TEMPLATE_UNITS) {
        saved = static_cast<char16_t*>(vq_alloc(units * sizeof(char16_t)));
        if (saved == nullptr) {
            report_error(ENOMEM, nullptr);
            writer.write(u"/log/format", templateText);
            return;
        }
    }
    escape_template(templateText, saved);
    writer.write(u"/log/format", saved);
    if (saved != local) {
        vq_free(saved);
    }
}

} // namespace

// A null path saves under the empty root.
bool libvqLog::saveSettings(SaveArgs* save) {
    SettingsWriter writer(save->path);
    writer.write(u"/log/ident", text_or_empty(ident));
    writer.write(u"/log/file", text_or_empty(file));
    write_template(writer, format);
    writer.writeNumber(u"/log/filter", filter);
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        writer.writeLevelName(level, level_name(*this, level));
    }
    writer.writeNumber(u"/log/maxfilesize", maxfilesize);
    writer.writeNumber(u"/log/maxfilenum", maxfilenum);
    writer.writeNumber(u"/log/coloring", coloring ? 1 : 0);
    return true;
}

} // namespace vidiv
