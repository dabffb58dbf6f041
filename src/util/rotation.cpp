// Backup rotation: finds the first missing backup number, makes room at the limit and shifts
// every file one number up, the live file last. Renames never replace an existing file.
#include "util/rotation.h"

#include "base/decimal.h"
#include "base/limits.h"
#include "base/text.h"
#include "platform/platform.h"

#include <cstring>

namespace vidiv {
namespace {

// Backup `number` of the base name (number 0 is the base name itself). The caller has made sure
// that the largest number fits.
class BackupName {
public:
    BackupName(const char16_t* baseName, std::size_t baseLength) : baseLength_(baseLength) {
        std::memcpy(name_, baseName, baseLength * sizeof(char16_t));
    }

    const char16_t* operator()(std::int32_t number) {
        char16_t* end = name_ + baseLength_;
        if (number > 0) {
            *end++ = u'.';
            end = write_decimal(end, static_cast<std::uint32_t>(number));
        }
        *end = u'\0';
        return name_;
    }

private:
    char16_t name_[FILE_NAME_CAPACITY];
    std::size_t baseLength_;
};

bool exists(const char16_t* path) {
    return platform::path_status(path) != platform::PathKind::MISSING;
}

// The live file goes through its holder's handle when it is held (Windows renames no file that is
// open without sharing), otherwise by its name.
void delete_live(const char16_t* baseName, const platform::LogFile* held) {
    if (held != nullptr) {
        platform::log_file_delete(*held, baseName);
    } else {
        platform::delete_file(baseName);
    }
}

void rename_live(const char16_t* baseName, const char16_t* to, const platform::LogFile* held) {
    if (held != nullptr) {
        platform::log_file_rename(*held, baseName, to);
    } else {
        platform::rename_no_replace(baseName, to);
    }
}

} // namespace

bool rotate_backups(const char16_t* baseName, std::int32_t maxfilenum,
                    const platform::LogFile* held) {
    if (maxfilenum < 0 || baseName == nullptr || *baseName == u'\0') {
        return true;
    }
    // The open may take a device with a size for a regular file; its node keeps its name.
    if (held != nullptr && !platform::log_file_is_regular(*held)) {
        return true;
    }
    std::int32_t count = maxfilenum == 0 ? 1 : maxfilenum;
    std::size_t baseLength = text_length(baseName);
    // A base name that leaves no room for the largest suffix is not rotated at all, rather than
    // rotated in part.
    const std::size_t suffixLength =
        1 + static_cast<std::size_t>(decimal_digit_count(static_cast<std::uint32_t>(count)));
    if (baseLength + suffixLength > static_cast<std::size_t>(FILE_NAME_CAPACITY) - 1) {
        return true;
    }
    // Keeping one file means keeping none of the old lines.
    if (count == 1) {
        delete_live(baseName, held);
        return true;
    }
    BackupName from(baseName, baseLength);
    BackupName to(baseName, baseLength);

    std::int32_t stop = 1;
    while (stop < count && exists(from(stop))) {
        ++stop;
    }
    // At the limit the backup below it goes. This holds also when backups 1 to count all exist
    // (left from a larger setting): otherwise nothing could move and the live file would grow
    // without bound.
    if (stop == count) {
        platform::delete_file(from(count - 1));
    }
    for (std::int32_t number = stop; number >= 2; --number) {
        platform::rename_no_replace(from(number - 1), to(number));
    }
    rename_live(baseName, to(1), held);
    return true;
}

} // namespace vidiv
