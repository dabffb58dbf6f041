// The object frame's narrow-text slots: each widens the texts of the host's narrow record, calls
// the object's own wide slot beside it and, for a read, narrows the answer into the host's
// buffer. The call entry runs them under the object's lock for the "_A" object codes.
#include "base/memory.h"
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

// The size of a failed allocation as the report gives it.
int reported_bytes(std::size_t units) {
    return static_cast<int>(std::min<std::size_t>(units * sizeof(char16_t), INT_MAX));
}

// Wide units for one text of a call: the caller's fixed buffer while it is big enough, otherwise
// the heap until the call ends.
class WideBuffer {
public:
    WideBuffer() = default;
    WideBuffer(const WideBuffer&) = delete;
    WideBuffer& operator=(const WideBuffer&) = delete;
    ~WideBuffer() { vq_free(heap_); }

    // False, with the size asked for reported, when the heap cannot give the units.
    bool take(char16_t* fixed, std::size_t fixedUnits, std::size_t units) {
        if (units <= fixedUnits) {
            units_ = fixed;
            return true;
        }
        heap_ = static_cast<char16_t*>(vq_alloc(units * sizeof(char16_t)));
        if (heap_ == nullptr) {
            report_error(ENOMEM, u"(%i bytes)", reported_bytes(units));
            return false;
        }
        units_ = heap_;
        return true;
    }
    char16_t* units() const { return units_; }

private:
    char16_t* units_ = nullptr;
    char16_t* heap_ = nullptr;
};

// A narrow text of the current locale widened for the call; null stays null. A text that the
// locale cannot convert arrives empty.
class WidenedText {
public:
    // False (reported) when the heap cannot give the room.
    bool widen(const char* text, char16_t* fixed, std::size_t fixedUnits) {
        if (text == nullptr) {
            return true;
        }
        const std::size_t length = std::strlen(text);
        if (!buffer_.take(fixed, fixedUnits, length + 1)) {
            return false;
        }
        char16_t* out = buffer_.units();
        const std::ptrdiff_t written = platform::widen_text(text, length, out, length + 1);
        out[written < 0 ? 0 : written] = u'\0';
        return true;
    }
    const char16_t* text() const { return buffer_.units(); }

private:
    WideBuffer buffer_;
};

// The wide answer in the host's buffer: at most capacity - 1 bytes of whole characters and a NUL.
// An answer that the locale cannot convert arrives empty.
void narrow_answer(const char16_t* answer, char* buffer, int capacity) {
    const std::ptrdiff_t written = platform::narrow_text(answer, text_length(answer), buffer,
                                                         static_cast<std::size_t>(capacity) - 1);
    buffer[written < 0 ? 0 : written] = '\0';
}

} // namespace

bool vqModuleHandle::getPropertyA(ValueQueryA* query) {
    char16_t fixedName[NAME_UNITS];
    WidenedText name;
    if (!name.widen(query->name, fixedName, NAME_UNITS)) {
        return false;
    }
    ValueQuery wide{name.text(), nullptr, 0, 0};
    char16_t fixedValue[VALUE_UNITS];
    WideBuffer value;
    const bool answered = query->buffer != nullptr && query->capacity > 0;
    if (answered) {
        if (!value.take(fixedValue, VALUE_UNITS, static_cast<std::size_t>(query->capacity) + 1)) {
            return false;
        }
        wide.buffer = value.units();
        wide.capacity = query->capacity;
    }
    const bool done = getProperty(&wide);
    if (done && answered) {
        narrow_answer(wide.buffer, query->buffer, query->capacity);
    }
    return done;
}

bool vqModuleHandle::setPropertyA(ValueAssignA* assignment) {
    char16_t fixedName[NAME_UNITS];
    char16_t fixedValue[VALUE_UNITS];
    WidenedText name;
    WidenedText value;
    if (!name.widen(assignment->name, fixedName, NAME_UNITS) ||
        !value.widen(assignment->value, fixedValue, VALUE_UNITS)) {
        return false;
    }
    ValueAssign wide{name.text(), value.text()};
    return setProperty(&wide);
}

bool vqModuleHandle::saveSettingsA(SaveArgsA* save) {
    char16_t fixedPath[NAME_UNITS];
    WidenedText root;
    if (!root.widen(save->path, fixedPath, NAME_UNITS)) {
        return false;
    }
    SaveArgs wide{root.text(), save->reserved, 0};
    return saveSettings(&wide);
}

} // namespace vidiv
