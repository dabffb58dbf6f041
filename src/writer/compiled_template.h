// Record writing: a line or file-name template read once, for every record until the settings
// change: its text in runs, its tokens, and for each run of tokens whose values last beyond their
// record (the date and time to the second, the level, the identity; with the text between them)
// the text it showed last, which serves the records that show the same values; and the local time
// of the last second it read (packed_time.h).
#pragma once

#include "base/owned.h"
#include "settings/logger_settings.h"
#include "vqlog/vqlog.h"
#include "writer/packed_time.h"

#include <cstddef>
#include <cstdint>

namespace vidiv {

namespace template_tokens {
struct Output;
} // namespace template_tokens

class CompiledTemplate {
public:
    // Reads `templateText` in place of what was compiled before, for the settings as they are;
    // false, and empty, when its memory could not be had.
    bool compile(const char16_t* templateText, const LoggerSettings& settings);
    // Forgets the template, so that the next expandKept compiles its text again: whoever changes
    // the settings clears the compiled form, which keeps texts made of them.
    void clear();

    // The expansion of expandTemplate (template.h), with the same text, cuts, result and *wasCut.
    int expand(char16_t* buffer, int capacity, const LogRecord& record, int levelIndex,
               const LoggerSettings& settings, PackedTime& stamp, bool* wasCut = nullptr);
    // The same for `templateText`, compiled first unless a template is compiled; read as it goes
    // (expandTemplate) when it cannot be compiled.
    int expandKept(const char16_t* templateText, char16_t* buffer, int capacity,
                   const LogRecord& record, int levelIndex, const LoggerSettings& settings,
                   PackedTime& stamp, bool* wasCut = nullptr) {
        if (!pieces_) {
            return expandFirst(templateText, buffer, capacity, record, levelIndex, settings, stamp,
                               wasCut);
        }
        if (count_ == 1 && pieces_[0].kind == Kind::TEXT) {
            const int length = expandTextOnly(buffer, capacity, wasCut);
            if (length >= 0) {
                return length;
            }
        }
        return expand(buffer, capacity, record, levelIndex, settings, stamp, wasCut);
    }

private:
    enum class Kind : std::uint8_t { TEXT, TOKEN, KEPT };
    static constexpr std::size_t SHORT_TEXT = 4;
    // Units of the template's text in units_.
    struct Text {
        std::size_t start = 0;
        std::size_t length = 0;
        // Of a text of up to SHORT_TEXT units: the units, stored in one move where there is room
        char16_t shortUnits[SHORT_TEXT] = {};
    };
    struct Piece {
        Kind kind = Kind::TEXT;
        char16_t token = u'\0';  // TOKEN
        std::uint32_t parts = 0; // KEPT: how many of the pieces after it make its text
        std::size_t start = 0;   // KEPT: its kept text in units_
        std::size_t length = 0;  // KEPT: of the kept text
        std::size_t room = 0;    // KEPT: the kept text's room, enough for any values
        // KEPT: what the kept text shows, and which of it may change from record to record
        bool filled = false;
        bool bySecond = false;
        bool byLevel = false;
        std::uint64_t second = 0; // PackedTime::toTheSecond
        std::int32_t level = 0;
        // TEXT: its text. TOKEN, KEPT outside a run: the text after it, written with it, if any.
        Text text{};
    };

    static std::size_t valueRoom(char16_t token, const LoggerSettings& settings);
    // expandKept without a compiled template.
    int expandFirst(const char16_t* templateText, char16_t* buffer, int capacity,
                    const LogRecord& record, int levelIndex, const LoggerSettings& settings,
                    PackedTime& stamp, bool* wasCut);
    // The expansion of a template of text alone (a file name's, mostly) where the text fits
    // whole, without the steps of a record's values; -1 where it does not fit.
    int expandTextOnly(char16_t* buffer, int capacity, bool* wasCut) const;
    char16_t* appendText(const template_tokens::Output& out, char16_t* at, const Text& text) const;
    void fillKept(Piece& run, std::uint64_t second, const LogRecord& record, int levelIndex,
                  const LoggerSettings& settings, PackedTime& stamp);

    Owned<Piece> pieces_;
    std::size_t count_ = 0;
    LastSecond lastSecond_;
    OwnedText units_;
};

} // namespace vidiv
