// Formatting engine: the values of one formatting call, read from the engine's own copy of the
// argument list it was given (that list is never advanced).
#pragma once

#include <cstdarg>
#include <cstdint>

#include "format/format_conversion.h"

namespace vidiv::formatting {

class Arguments {
public:
    explicit Arguments(va_list values) { va_copy(list_, values); }
    ~Arguments() { va_end(list_); }
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;

    int nextInt() { return va_arg(list_, int); }
    double nextDouble() { return va_arg(list_, double); }
    const void* nextPointer() { return va_arg(list_, const void*); }
    template <typename Char> const Char* nextText() { return va_arg(list_, const Char*); }

    // Reading 32 bits where a 64-bit value was passed is safe on both x86-64 conventions (the
    // slot is 8 bytes, the low half is read); the reverse is not, so only modifiers that always
    // mean 64 bits read 64 (see format.h).
    std::int64_t nextSigned(LengthModifier length) {
        switch (length) {
        case LengthModifier::hh:
            return static_cast<signed char>(nextInt());
        case LengthModifier::h:
            return static_cast<short>(nextInt());
        case LengthModifier::ll:
        case LengthModifier::j:
        case LengthModifier::z:
        case LengthModifier::t:
        case LengthModifier::L:
        case LengthModifier::I:
        case LengthModifier::I64:
            return va_arg(list_, long long);
        default:
            return nextInt();
        }
    }

    std::uint64_t nextUnsigned(LengthModifier length) {
        switch (length) {
        case LengthModifier::hh:
            return static_cast<unsigned char>(nextInt());
        case LengthModifier::h:
            return static_cast<unsigned short>(nextInt());
        case LengthModifier::ll:
        case LengthModifier::j:
        case LengthModifier::z:
        case LengthModifier::t:
        case LengthModifier::L:
        case LengthModifier::I:
        case LengthModifier::I64:
            return va_arg(list_, unsigned long long);
        default:
            return va_arg(list_, unsigned int);
        }
    }

private:
    va_list list_;
};

} // namespace vidiv::formatting
