/* C's printf for the host helpers (vqlog_host.h): a narrow format and its values made into UTF-8
 * text as the C library's printf makes it, one conversion at a time through its own vsnprintf,
 * so "%s" is a char*, "%c" a char and every length modifier means what it means to the compiler
 * that checks the call (VQLOG_PRINTF_CHECK). Wide strings and characters ("%ls", "%lc", wchar_t)
 * are encoded as UTF-8 here, whatever the C runtime's locale, and "%n" stores nothing.
 * C (gnu99 and later) and C++, header-only. */
#ifndef VQLOG_VQLOG_PRINTF_H
#define VQLOG_VQLOG_PRINTF_H

#include "vqlog_text.h"

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

/* VQLOG_PRINTF_CHECK(FORMAT, VALUES): the compiler checks the values from parameter VALUES on
 * against the format in parameter FORMAT (1 is the first; a member function's object is 1). */
#if defined(__MINGW32__)
/* mingw-w64's own printf, the C99 one whatever the C runtime's, so that what formats is what the
 * compiler checked. */
#define VQLOG_PRINTF_CHECK(f, v) __attribute__((__format__(__gnu_printf__, f, v)))
#define VQLOG_VSNPRINTF __mingw_vsnprintf
#elif defined(__GNUC__)
#define VQLOG_PRINTF_CHECK(f, v) __attribute__((__format__(__printf__, f, v)))
#define VQLOG_VSNPRINTF vsnprintf
#else
#define VQLOG_PRINTF_CHECK(f, v)
#define VQLOG_VSNPRINTF vsnprintf
#endif

/* One conversion of `length` bytes at `start`, formatted by the C library with the values at
 * *values. */
static inline void vqlog_format_one(VqlogText* text, const char* start, size_t length,
                                    va_list* values) {
    char format[64];
    int count;
    va_list copy;
    if (length >= sizeof format) {
        vqlog_text_append(text, start, length);
        return;
    }
    memcpy(format, start, length);
    format[length] = '\0';
    if (!vqlog_text_reserve(text, 0)) {
        return;
    }
/* The format is one conversion of the caller's, which the compiler checked at the call. */
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
    va_copy(copy, *values);
    count = VQLOG_VSNPRINTF(text->data + text->length, text->capacity - text->length, format, copy);
    va_end(copy);
    if (count >= 0 && (size_t)count >= text->capacity - text->length &&
        vqlog_text_reserve(text, (size_t)count)) {
        va_copy(copy, *values);
        count =
            VQLOG_VSNPRINTF(text->data + text->length, text->capacity - text->length, format, copy);
        va_end(copy);
    }
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
    if (count >= 0 && !text->failed) {
        text->length += (size_t)count;
    }
    text->data[text->length] = '\0';
}

/* A wide string as "%ls" writes it: at most `precision` bytes (unless negative) of whole
 * characters, padded with spaces to `width` bytes. */
static inline void vqlog_format_wide(VqlogText* text, const wchar_t* wide, int leftAlign,
                                     long width, long precision) {
    VqlogText converted = {NULL, 0, 0, 0};
    size_t pad;
    vqlog_text_append_wide(&converted, wide != NULL ? wide : L"(null)",
                           precision < 0 ? (size_t)-1 : (size_t)precision);
    text->failed |= converted.failed;
    pad = (size_t)width > converted.length ? (size_t)width - converted.length : 0;
    if (!leftAlign) {
        vqlog_text_pad(text, pad);
    }
    if (converted.length > 0) {
        vqlog_text_append(text, converted.data, converted.length);
    }
    if (leftAlign) {
        vqlog_text_pad(text, pad);
    }
    free(converted.data);
}

/* Takes an integer of the length modifier `size` ('H' hh, 'q' ll, or the modifier) from
 * *values. */
static inline void vqlog_skip_integer(va_list* values, char size) {
    switch (size) {
    case 'l':
        (void)va_arg(*values, long);
        break;
    case 'q':
    case 'L':
        (void)va_arg(*values, long long);
        break;
    case 'j':
        (void)va_arg(*values, intmax_t);
        break;
    case 'z':
        (void)va_arg(*values, size_t);
        break;
    case 't':
        (void)va_arg(*values, ptrdiff_t);
        break;
    default: /* hh and h are passed as int */
        (void)va_arg(*values, int);
        break;
    }
}

/* A decimal count of a conversion, kept below a billion. */
static inline long vqlog_read_count(const char** at) {
    long count = 0;
    for (; **at >= '0' && **at <= '9'; ++*at) {
        if (count < 100000000) {
            count = count * 10 + (**at - '0');
        }
    }
    return count;
}

/* The conversion that begins at `start` (its "%"), formatted into `text` with the values it takes
 * from *values: the format after it. A conversion that C's printf does not know is copied as it
 * stands. */
static inline const char* vqlog_format_conversion(VqlogText* text, const char* start,
                                                  va_list* values) {
    const char* at = start + 1;
    int leftAlign = 0;
    long width = 0;
    long precision = -1;
    char size = 0;
    char conversion;
    va_list before;
    va_copy(before, *values);
    for (; *at == '-' || *at == '+' || *at == ' ' || *at == '#' || *at == '0'; ++at) {
        leftAlign |= *at == '-';
    }
    if (*at == '*') {
        ++at;
        width = va_arg(*values, int);
        if (width < 0) {
            leftAlign = 1;
            width = -width;
        }
    } else {
        width = vqlog_read_count(&at);
    }
    if (*at == '.') {
        ++at;
        if (*at == '*') {
            ++at;
            precision = va_arg(*values, int);
        } else {
            precision = vqlog_read_count(&at);
        }
    }
    if (*at == 'h' || *at == 'l') {
        size = *at++;
        if (*at == size) {
            size = size == 'h' ? 'H' : 'q';
            ++at;
        }
    } else if (*at == 'j' || *at == 'z' || *at == 't' || *at == 'L') {
        size = *at++;
    }
    conversion = *at;
    if (conversion != '\0') {
        ++at;
    }
    if (conversion == '\0' || strchr("diouxXeEfFgGaAcspn%", conversion) == NULL) {
        vqlog_text_append(text, start, (size_t)(at - start));
        va_end(before);
        return at;
    }
    if (strchr("diouxX", conversion) != NULL) {
        vqlog_skip_integer(values, size);
    } else if (strchr("eEfFgGaA", conversion) != NULL) {
        if (size == 'L') {
            (void)va_arg(*values, long double);
        } else {
            (void)va_arg(*values, double);
        }
    } else if (size == 'l' && (conversion == 'c' || conversion == 's')) {
        /* A wint_t is passed as an int or an unsigned int. */
        wchar_t character[2] = {0, 0};
        const wchar_t* wide = character;
        if (conversion == 'c') {
            character[0] = (wchar_t)va_arg(*values, unsigned int);
            precision = -1;
        } else {
            wide = va_arg(*values, const wchar_t*);
        }
        vqlog_format_wide(text, wide, leftAlign, width, precision);
        va_end(before);
        return at;
    } else if (conversion == 'c') {
        (void)va_arg(*values, int);
    } else if (conversion != '%') {
        /* A string, a pointer, or the place that "%n" would store to, which it does not. */
        (void)va_arg(*values, const void*);
        if (conversion == 'n') {
            va_end(before);
            return at;
        }
    }
    vqlog_format_one(text, start, (size_t)(at - start), &before);
    va_end(before);
    return at;
}

/* The text of `format` and `values` as C's printf makes it, appended to `text`. */
static inline void vqlog_text_vprintf(VqlogText* text, const char* format, va_list values) {
    va_list cursor;
    va_copy(cursor, values);
    while (*format != '\0') {
        const char* plain = format;
        while (*format != '\0' && *format != '%') {
            ++format;
        }
        if (format > plain) {
            vqlog_text_append(text, plain, (size_t)(format - plain));
        }
        if (*format == '%') {
            format = vqlog_format_conversion(text, format, &cursor);
        }
    }
    va_end(cursor);
}

#endif /* VQLOG_VQLOG_PRINTF_H */
