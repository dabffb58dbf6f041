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
    long double nextLongDouble() { return va_arg(list_, long double); }
    const void* nextPointer() { return va_arg(list_, const void*); }
    template <typename Char> const Char* nextText() { return va_arg(list_, const Char*); }

    // Each modifier reads the type that a caller passes with it: "l" the platform's long, which
    // has 32 bits on Windows and 64 on 64-bit POSIX systems.
    std::int64_t nextSigned(LengthModifier length) {
        switch (length) {
        case LengthModifier::hh:
            return static_cast<signed char>(nextInt());
        case LengthModifier::h:
            return static_cast<short>(nextInt());
        case LengthModifier::l:
            return va_arg(list_, long);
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
        case LengthModifier::l:
            return va_arg(list_, unsigned long);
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
