// Formatting engine: the module's own bounded formatting engine of one printf dialect, the same
// on every system and never writing past its buffer. Implemented in
// format_*.cpp on top of format_engine.h; it touches nothing but the buffer it is given.
#pragma once

#include <cstdarg>

namespace vidiv {

// Formats the values into `buffer` (`capacity` units, terminator included) and returns the
// units written without the terminator, or -1 when the text had to be cut. The result is always
// terminated and never longer than capacity - 1 units; a cut never ends inside a character (the
// wide form drops a high surrogate left without its partner, the narrow form a multibyte
// character of the current locale left incomplete). Nothing after the terminator is written. A
// null buffer or a capacity below 1 writes nothing and gives -1. The v-forms read only their own
// copy of `values`.
//
// The dialect is the same in both widths and on every system, but for the types that "l" and "L"
// read, which are the platform's own (platform::L_MODIFIER_TAKES_LONG_DOUBLE):
// - "%hs" is a narrow string and "%ls" or "%ws" a wide one whatever the format's width; a bare
//   "%s" has the format's own width and "%S" the other one. "%c", "%C", "%hc", "%lc", "%wc" alike.
//   A wide character is one UTF-16 unit. A string or character of the other width is converted with
//   the current locale, which replaces what it cannot convert and goes on (platform/locale.h). A
//   null string prints "(null)".
// - A string's precision counts units of the string itself (bytes of a narrow string, UTF-16
//   units of a wide one) and never splits a character. Width counts output units.
// - Flags - + space # 0; width and precision as digits or '*' (a negative '*' width
//   left-justifies, a negative '*' precision counts as none). '0' pads numbers only; strings,
//   characters and pointers are padded with blanks.
// - Integers: no modifier, "w" and "I32" read 32 bits; "hh" and "h" read an int and keep 8 or 16
//   bits; "l" reads a long, as the C library's printf does: 32 bits on Windows, 64 on 64-bit
//   POSIX systems; "ll", "j", "z", "t", "I", "I64" and "L" read 64 bits.
// - Floating point (e E f F g G a A) reads a double, and with "L" a long double on POSIX but a
//   double on Windows, where the compilers pass a long double as one. Finite values are converted
//   by the C library, which is asked for at most 1100 digits of precision: the zeros added for a
//   larger one are exact for every double, not for every long double. Infinities and NaNs print
//   "inf"/"nan" ("INF"/"NAN" for the upper-case conversions) with the sign of their sign bit.
// - "%p" prints 16 upper-case hexadecimal digits; only width and '-' apply to it.
// - "%n" takes its pointer and stores nothing. "%%" prints '%'.
// - A malformed conversion (an unknown conversion character, "%%" with anything between, or the
//   format ending inside a conversion) is copied as text from its '%' through its last
//   character; it takes no value, and formatting goes on after it. A null format is empty.
int format_wide(char16_t* buffer, int capacity, const char16_t* format, ...);
int vformat_wide(char16_t* buffer, int capacity, const char16_t* format, va_list values);
int format_narrow(char* buffer, int capacity, const char* format, ...);
int vformat_narrow(char* buffer, int capacity, const char* format, va_list values);

// For a format that comes without its values (no argument list was passed): every
// conversion that would take a value is copied as text, so nothing is read that was not passed.
int format_wide_without_values(char16_t* buffer, int capacity, const char16_t* format);

} // namespace vidiv
