// Record writing: a line or file-name template read once, for every record until the template
// changes: its text in runs, its tokens, and for each run of tokens that show the date and the
// time to the second (with the text between them) the text it showed last, which serves every
// record of the same local second.
#pragma once

#include "base/owned.h"
#include "settings/logger_settings.h"
#include "vqlog/vqlog.h"
#include "writer/packed_time.h"

#include <cstddef>
#include <cstdint>

namespace vidiv {

class CompiledTemplate {
public:
    // Reads `templateText` in place of what was compiled before; false, and empty, when its
    // memory could not be had.
    bool compile(const char16_t* templateText);
    // Forgets the template, so that the next expandKept compiles its text again: whoever changes
    // the template clears its compiled form.
    void clear();

    // The expansion of expandTemplate (template.h), with the same text, cuts and result.
    int expand(char16_t* buffer, int capacity, const LogRecord& record, int levelIndex,
               const LoggerSettings& settings, PackedTime& stamp);
    // The same for `templateText`, compiled first unless a template is compiled; read as it goes
    // (expandTemplate) when it cannot be compiled.
    int expandKept(const char16_t* templateText, char16_t* buffer, int capacity,
                   const LogRecord& record, int levelIndex, const LoggerSettings& settings,
                   PackedTime& stamp);

private:
    enum class Kind : std::uint8_t { TEXT, TOKEN, SECOND };
    struct Piece {
        Kind kind;
        char16_t token;       // TOKEN
        std::uint32_t parts;  // SECOND: how many of the pieces after it make its text
        std::size_t start;    // TEXT: its units in units_; SECOND: its kept text there
        std::size_t length;   // of the units
        std::size_t room;     // SECOND: the kept text's room, enough for any date
        std::uint64_t second; // SECOND: PackedTime::toTheSecond of the kept text, 0 for none
        // TEXT of up to SHORT_TEXT units: the units, stored in one move where there is room
        char16_t shortUnits[4];
    };
    static constexpr std::size_t SHORT_TEXT = 4;

    const char16_t* keptText(Piece& run, PackedTime& stamp, const LogRecord& record, int levelIndex,
                             const LoggerSettings& settings);

    static void copyShortText(Piece& piece, const char16_t* units);

    Owned<Piece> pieces_;
    std::size_t count_ = 0;
    OwnedText units_;
};

} // namespace vidiv
