// The object frame's narrow-text slots, which the call entry runs for the "_A" object codes: each
// widens the texts of the host's narrow record, calls the object's own wide slot beside it and,
// for a read, narrows the answer into the host's buffer. They take no lock: the wide slot takes
// the object's lock itself, and the texts they convert belong to the call.
#include "base/scratch_buffer.h"
#include "base/text.h"
#include "hostlink/report.h"
#include "module/module_handle.h"
#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace vidiv {
namespace {

constexpr std::size_t NAME_UNITS = 32;
constexpr std::size_t VALUE_UNITS = 64;
constexpr std::size_t ANSWER_UNITS = 128;

// The size of a failed allocation as the report gives it.
int reported_bytes(std::size_t units) {
    return static_cast<int>(std::min<std::size_t>(units * sizeof(char16_t), INT_MAX));
}

// Room for `units` wide units for one text of a call; false, with the size asked for reported,
// when the heap cannot give it.
template <std::size_t LocalUnits>
bool reserve(ScratchBuffer<char16_t, LocalUnits>& buffer, std::size_t units) {
    if (buffer.reserve(units)) {
        return true;
    }
    report_error(ENOMEM, u"(%i bytes)", reported_bytes(units));
    return false;
}

// A narrow text of the current locale widened for the call; null stays null. What the locale
// cannot convert arrives as U+FFFD (platform/locale.h).
template <std::size_t LocalUnits> class WidenedText {
public:
    // False (reported) when the heap cannot give the room.
    bool widen(const char* text) {
        if (text == nullptr) {
            return true;
        }
        const std::size_t length = std::strlen(text);
        if (!reserve(buffer_, length + 1)) {
            return false;
        }
        char16_t* out = buffer_.get();
        out[platform::widen_text(text, length, out, length + 1)] = u'\0';
        text_ = out;
        return true;
    }
    const char16_t* text() const { return text_; }

private:
    ScratchBuffer<char16_t, LocalUnits> buffer_;
    const char16_t* text_ = nullptr;
};

// The wide answer in the host's buffer: at most capacity - 1 bytes of whole characters and a NUL,
// with '?' for each character that the locale cannot convert.
void narrow_answer(const char16_t* answer, char* buffer, int capacity) {
    buffer[platform::narrow_text(answer, text_length(answer), buffer,
                                 static_cast<std::size_t>(capacity) - 1)] = '\0';
}

} // namespace

bool vqModuleHandle::getPropertyA(ValueQueryA* query) {
    WidenedText<NAME_UNITS> name;
    if (!name.widen(query->name)) {
        return false;
    }
    ValueQuery wide{name.text(), nullptr, 0, 0};
    ScratchBuffer<char16_t, ANSWER_UNITS> value;
    const bool answered = query->buffer != nullptr && query->capacity > 0;
    if (answered) {
        // A character takes one byte at least and two wide units at most: twice the host's
        // capacity in units holds every character that its bytes can take.
        const std::size_t units =
            std::min<std::size_t>(2 * static_cast<std::size_t>(query->capacity), INT_MAX);
        if (!reserve(value, units)) {
            return false;
        }
        wide.buffer = value.get();
        wide.capacity = static_cast<int>(units);
    }
    const bool done = getProperty(&wide);
    if (done && answered) {
        narrow_answer(wide.buffer, query->buffer, query->capacity);
    }
    return done;
}

bool vqModuleHandle::setPropertyA(ValueAssignA* assignment) {
    WidenedText<NAME_UNITS> name;
    WidenedText<VALUE_UNITS> value;
    if (!name.widen(assignment->name) || !value.widen(assignment->value)) {
        return false;
    }
    ValueAssign wide{name.text(), value.text()};
    return setProperty(&wide);
}

bool vqModuleHandle::saveSettingsA(SaveArgsA* save) {
    WidenedText<NAME_UNITS> root;
    if (!root.widen(save->path)) {
        return false;
    }
    SaveArgs wide{root.text(), save->reserved, 0};
    return saveSettings(&wide);
}

} // namespace vidiv
