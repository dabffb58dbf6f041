// Record writing: the compiled template (compiled_template.h). Its pieces follow the template's
// steps (template_tokens.h), a token or a kept run with the text after it, so that an expansion
// writes and cuts what the template read as it goes would, piece by piece where that one goes
// unit by unit.
#include "writer/compiled_template.h"

#include "base/decimal.h"
#include "base/text.h"
#include "settings/levels.h"
#include "writer/template.h"
#include "writer/template_tokens.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vidiv {

using namespace template_tokens;

void CompiledTemplate::clear() {
    lastSecond_ = LastSecond();
    pieces_.reset();
    units_.reset();
    count_ = 0;
}

// The room of a token's value in a kept run: a number's longest, or the text of the settings.
std::size_t CompiledTemplate::valueRoom(char16_t token, const LoggerSettings& settings) {
    if (token == u'i') {
        return settings.ident ? text_length(settings.ident.get()) : 0;
    }
    if (token != u'L') {
        return LONGEST_DECIMAL<std::int32_t>;
    }
    std::size_t longest = 0;
    for (int index = 0; index < LEVEL_COUNT; ++index) {
        longest = std::max(longest, text_length(settings.levelName(index)));
    }
    return longest;
}

// The units hold the template's text, then the kept runs' texts. No piece takes less than one
// unit of the template, nor a run's own piece less than two.
bool CompiledTemplate::compile(const char16_t* templateText, const LoggerSettings& settings) {
    clear();
    const std::size_t length = text_length(templateText);
    Owned<Piece> steps = Owned<Piece>::allocate(length + 1);
    OwnedText text = OwnedText::allocate(length + 1);
    Owned<Piece> pieces = Owned<Piece>::allocate(length + length / 2 + 1);
    if (!steps || !text || !pieces) {
        return false;
    }
    std::size_t stepCount = 0;
    std::size_t used = 0;
    for (const char16_t* next = templateText; *next != u'\0';) {
        const Step step = read_step(next);
        next += step.units;
        if (step.isToken) {
            steps[stepCount++] = Piece{.kind = Kind::TOKEN, .token = step.unit};
            continue;
        }
        if (stepCount == 0 || steps[stepCount - 1].kind != Kind::TEXT) {
            steps[stepCount++] = Piece{.kind = Kind::TEXT, .text = {.start = used}};
        }
        Text& piece = steps[stepCount - 1].text;
        if (piece.length < SHORT_TEXT) {
            piece.shortUnits[piece.length] = step.unit;
        }
        ++piece.length;
        text[used++] = step.unit;
    }
    const std::size_t textUnits = used;
    const auto lasts = [&](std::size_t index) {
        return steps[index].kind == Kind::TOKEN &&
               lasting_of(steps[index].token) != Lasting::RECORD;
    };
    std::size_t count = 0;
    Piece* written = nullptr; // the last piece outside a run
    for (std::size_t index = 0; index < stepCount;) {
        if (steps[index].kind == Kind::TEXT && written != nullptr) {
            written->text = steps[index++].text;
            continue;
        }
        if (!lasts(index)) {
            written = &pieces[count];
            pieces[count++] = steps[index++];
            continue;
        }
        Piece run{.kind = Kind::KEPT, .start = used};
        std::size_t last = index;
        std::size_t room = 0;
        for (std::size_t after = index; after < stepCount; ++after) {
            if (steps[after].kind == Kind::TEXT) {
                room += steps[after].text.length;
                continue;
            }
            if (!lasts(after)) {
                break;
            }
            last = after;
            run.room = room += valueRoom(steps[after].token, settings);
            const Lasting lasting = lasting_of(steps[after].token);
            run.bySecond = run.bySecond || lasting == Lasting::SECOND;
            run.byLevel = run.byLevel || lasting == Lasting::LEVEL;
        }
        run.parts = static_cast<std::uint32_t>(last - index + 1);
        used += run.room;
        written = &pieces[count];
        pieces[count++] = run;
        std::copy_n(steps.get() + index, run.parts, pieces.get() + count);
        count += run.parts;
        index = last + 1;
    }
    OwnedText units = OwnedText::allocate(used + 1);
    if (!units) {
        return false;
    }
    std::copy_n(text.get(), textUnits, units.get());
    pieces_ = std::move(pieces);
    units_ = std::move(units);
    count_ = count;
    return true;
}

// Writes the run's text for the record from the pieces after it.
void CompiledTemplate::fillKept(Piece& run, std::uint64_t second, const LogRecord& record,
                                int levelIndex, const LoggerSettings& settings, PackedTime& stamp) {
    Expansion expansion{record, levelIndex, settings, stamp, &lastSecond_};
    char16_t* const kept = units_.get() + run.start;
    const Output out{kept, kept + run.room};
    char16_t* at = kept;
    for (const Piece* part = &run + 1; part != &run + 1 + run.parts; ++part) {
        at = part->kind == Kind::TEXT
                 ? append_units(out, at, units_.get() + part->text.start, part->text.length)
                 : expand_token(part->token, out, at, expansion);
    }
    run.length = static_cast<std::size_t>(at - kept);
    run.filled = true;
    run.second = second;
    run.level = record.level;
}

// A short text is stored in one move of all SHORT_TEXT units where they fit before the buffer's
// end, so its last units may stand after the text: the next piece or the terminator overwrites
// them.
char16_t* CompiledTemplate::appendText(const Output& out, char16_t* at, const Text& text) const {
    if (text.length <= SHORT_TEXT && out.end - at >= static_cast<int>(SHORT_TEXT)) {
        std::memcpy(at, text.shortUnits, sizeof text.shortUnits);
        return at + text.length;
    }
    return append_units(out, at, units_.get() + text.start, text.length);
}

int CompiledTemplate::expandTextOnly(char16_t* buffer, int capacity, bool* wasCut) const {
    const Text& text = pieces_[0].text;
    if (capacity <= 0 || text.length >= static_cast<std::size_t>(capacity)) {
        return -1;
    }
    const Output out{buffer, buffer + (capacity - 1)};
    return finish(out, formatting::copy_units(buffer, units_.get() + text.start, text.length),
                  false, wasCut);
}

int CompiledTemplate::expand(char16_t* buffer, int capacity, const LogRecord& record,
                             int levelIndex, const LoggerSettings& settings, PackedTime& stamp,
                             bool* wasCut) {
    if (capacity <= 0) {
        if (wasCut != nullptr) {
            *wasCut = count_ != 0;
        }
        return 0;
    }
    bool isCut = false;
    const Output out{buffer, buffer + (capacity - 1)};
    Expansion expansion{record, levelIndex, settings, stamp, &lastSecond_};
    Piece* const end = pieces_.get() + count_;
    char16_t* at = buffer;
    for (Piece* piece = pieces_.get(); piece != end; ++piece) {
        if (at == out.end) {
            cut(out);
            isCut = true;
            break;
        }
        // A piece's value, then the text after it where the value was not cut.
        const auto withText = [&](const Piece& of, char16_t* after) {
            return after != nullptr && of.text.length != 0 ? appendText(out, after, of.text)
                                                           : after;
        };
        char16_t* after = nullptr;
        switch (piece->kind) {
        case Kind::TEXT:
            after = appendText(out, at, piece->text);
            break;
        case Kind::TOKEN:
            after = withText(*piece, expand_token(piece->token, out, at, expansion));
            break;
        case Kind::KEPT: {
            // The run's text is kept from an earlier record that showed the same values. The
            // clock is read only for a run that shows the time.
            const std::uint64_t second = piece->bySecond ? expansion.now().toTheSecond() : 0;
            if (!piece->filled || second != piece->second ||
                (piece->byLevel && record.level != piece->level)) {
                fillKept(*piece, second, record, levelIndex, settings, stamp);
            }
            after =
                withText(*piece, append_units(out, at, units_.get() + piece->start, piece->length));
            piece += piece->parts;
            break;
        }
        }
        if (!advance(at, after, out)) {
            isCut = true;
            break;
        }
    }
    return finish(out, at, isCut, wasCut);
}

int CompiledTemplate::expandFirst(const char16_t* templateText, char16_t* buffer, int capacity,
                                  const LogRecord& record, int levelIndex,
                                  const LoggerSettings& settings, PackedTime& stamp, bool* wasCut) {
    if (!compile(templateText, settings)) {
        return expandTemplate(templateText, buffer, capacity, record, levelIndex, settings, stamp,
                              wasCut);
    }
    return expandKept(templateText, buffer, capacity, record, levelIndex, settings, stamp, wasCut);
}

} // namespace vidiv
