// Record writing: the compiled template (compiled_template.h). Its pieces follow the template's
// steps (template_tokens.h) one by one, so that an expansion writes and cuts what the template
// read as it goes would, piece by piece where that one goes unit by unit.
#include "writer/compiled_template.h"

#include "base/decimal.h"
#include "base/text.h"
#include "writer/template.h"
#include "writer/template_tokens.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vidiv {

using namespace template_tokens;

namespace {

// A token's value in a run of the second is a number of at most this many units.
constexpr std::size_t LONGEST_TOKEN_VALUE = LONGEST_DECIMAL<std::int32_t>;

} // namespace

void CompiledTemplate::clear() {
    pieces_.reset();
    units_.reset();
    count_ = 0;
}

// The template's units hold its text; each run of the second keeps at most LONGEST_TOKEN_VALUE
// units a token of two units, and its text once more: eight units a template unit are enough.
// No piece takes less than one unit, nor a run's own piece less than two.
bool CompiledTemplate::compile(const char16_t* templateText) {
    clear();
    const std::size_t length = text_length(templateText);
    Owned<Piece> steps = Owned<Piece>::allocate(length + 1);
    OwnedText units = OwnedText::allocate(8 * length + 1);
    Owned<Piece> pieces = Owned<Piece>::allocate(length + length / 2 + 1);
    if (!steps || !units || !pieces) {
        return false;
    }
    std::size_t stepCount = 0;
    std::size_t used = 0;
    for (const char16_t* next = templateText; *next != u'\0';) {
        const Step step = read_step(next);
        next += step.units;
        if (step.isToken) {
            steps[stepCount++] = Piece{Kind::TOKEN, step.unit, 0, 0, 0, 0, 0, {}};
            continue;
        }
        if (stepCount == 0 || steps[stepCount - 1].kind != Kind::TEXT) {
            steps[stepCount++] = Piece{Kind::TEXT, u'\0', 0, used, 0, 0, 0, {}};
        }
        ++steps[stepCount - 1].length;
        units[used++] = step.unit;
    }
    for (std::size_t index = 0; index < stepCount; ++index) {
        copyShortText(steps[index], units.get());
    }
    const auto ofTheSecond = [&](std::size_t index) {
        return steps[index].kind == Kind::TEXT || shows_the_second(steps[index].token);
    };
    std::size_t count = 0;
    for (std::size_t index = 0; index < stepCount;) {
        if (steps[index].kind != Kind::TOKEN || !shows_the_second(steps[index].token)) {
            pieces[count++] = steps[index++];
            continue;
        }
        std::size_t last = index;
        std::size_t room = 0;
        for (std::size_t after = index; after < stepCount && ofTheSecond(after); ++after) {
            if (steps[after].kind == Kind::TOKEN) {
                last = after;
                room += LONGEST_TOKEN_VALUE;
            } else {
                room += steps[after].length;
            }
        }
        const auto parts = static_cast<std::uint32_t>(last - index + 1);
        pieces[count++] = Piece{Kind::SECOND, u'\0', parts, used, 0, room, 0, {}};
        used += room;
        std::copy_n(steps.get() + index, parts, pieces.get() + count);
        count += parts;
        index = last + 1;
    }
    pieces_ = std::move(pieces);
    units_ = std::move(units);
    count_ = count;
    return true;
}

void CompiledTemplate::copyShortText(Piece& piece, const char16_t* units) {
    if (piece.kind == Kind::TEXT && piece.length <= SHORT_TEXT) {
        std::copy_n(units + piece.start, piece.length, piece.shortUnits);
    }
}

// The run's text for the record's second: kept from an earlier record of that second, else
// written now from the pieces after it.
const char16_t* CompiledTemplate::keptText(Piece& run, PackedTime& stamp, const LogRecord& record,
                                           int levelIndex, const LoggerSettings& settings) {
    Expansion expansion{record, levelIndex, settings, stamp};
    const std::uint64_t second = expansion.now().toTheSecond();
    char16_t* const kept = units_.get() + run.start;
    if (run.second != second) {
        const Output out{kept, kept + run.room};
        char16_t* at = kept;
        for (const Piece* part = &run + 1; part != &run + 1 + run.parts; ++part) {
            at = part->kind == Kind::TEXT
                     ? append_units(out, at, units_.get() + part->start, part->length)
                     : expand_token(part->token, out, at, expansion);
        }
        run.length = static_cast<std::size_t>(at - kept);
        run.second = second;
    }
    return kept;
}

// A short text is stored in one move of all SHORT_TEXT units where they fit before the buffer's
// end, so its last units may stand after the text: the next piece or the terminator overwrites
// them.
int CompiledTemplate::expand(char16_t* buffer, int capacity, const LogRecord& record,
                             int levelIndex, const LoggerSettings& settings, PackedTime& stamp) {
    if (capacity <= 0) {
        return 0;
    }
    const Output out{buffer, buffer + (capacity - 1)};
    Expansion expansion{record, levelIndex, settings, stamp};
    const char16_t* const units = units_.get();
    Piece* const end = pieces_.get() + count_;
    char16_t* at = buffer;
    for (Piece* piece = pieces_.get(); piece != end; ++piece) {
        if (at == out.end) {
            cut(out);
            break;
        }
        char16_t* after = nullptr;
        switch (piece->kind) {
        case Kind::TEXT:
            if (piece->length <= SHORT_TEXT && out.end - at >= static_cast<int>(SHORT_TEXT)) {
                std::memcpy(at, piece->shortUnits, sizeof piece->shortUnits);
                after = at + piece->length;
            } else {
                after = append_units(out, at, units + piece->start, piece->length);
            }
            break;
        case Kind::TOKEN:
            after = expand_token(piece->token, out, at, expansion);
            break;
        case Kind::SECOND: {
            const char16_t* const kept = keptText(*piece, stamp, record, levelIndex, settings);
            after = append_units(out, at, kept, piece->length);
            piece += piece->parts;
            break;
        }
        }
        if (after == nullptr) {
            at = out.end;
            break;
        }
        at = after;
    }
    return finish(out, at);
}

int CompiledTemplate::expandKept(const char16_t* templateText, char16_t* buffer, int capacity,
                                 const LogRecord& record, int levelIndex,
                                 const LoggerSettings& settings, PackedTime& stamp) {
    if (!pieces_ && !compile(templateText)) {
        return expandTemplate(templateText, buffer, capacity, record, levelIndex, settings, stamp);
    }
    return expand(buffer, capacity, record, levelIndex, settings, stamp);
}

} // namespace vidiv
