/* Texts of the host helpers (vqlog_host.h): a growing narrow text, UTF-8 made into the module's
 * UTF-16 and wide characters (wchar_t) into UTF-8, each whatever the C runtime's locale.
 * C (gnu99 and later) and C++, header-only. */
#ifndef VQLOG_VQLOG_TEXT_H
#define VQLOG_VQLOG_TEXT_H

#include "vqlog.h"

#include <stdlib.h>
#include <string.h>
#include <wchar.h>

/* A growing byte text, terminated once it holds anything. `failed` is set when memory ran out;
 * the text is then left as it was and takes nothing more. */
typedef struct VqlogText {
    char* data;
    size_t length;
    size_t capacity;
    int failed;
} VqlogText;

/* Room for `extra` more bytes and the terminator: 0 when memory ran out. */
static inline int vqlog_text_reserve(VqlogText* text, size_t extra) {
    size_t wanted;
    char* grown;
    if (text->failed || extra >= (size_t)-1 - text->length) {
        text->failed = 1;
        return 0;
    }
    wanted = text->length + extra + 1;
    if (wanted <= text->capacity) {
        return 1;
    }
    if (wanted < 2 * text->capacity) {
        wanted = 2 * text->capacity;
    }
    if (wanted < 128) {
        wanted = 128;
    }
    grown = (char*)realloc(text->data, wanted);
    if (grown == NULL) {
        text->failed = 1;
        return 0;
    }
    text->data = grown;
    text->capacity = wanted;
    return 1;
}

static inline void vqlog_text_append(VqlogText* text, const char* bytes, size_t count) {
    if (vqlog_text_reserve(text, count)) {
        memcpy(text->data + text->length, bytes, count);
        text->length += count;
        text->data[text->length] = '\0';
    }
}

static inline void vqlog_text_pad(VqlogText* text, size_t count) {
    if (vqlog_text_reserve(text, count)) {
        memset(text->data + text->length, ' ', count);
        text->length += count;
        text->data[text->length] = '\0';
    }
}

/* The UTF-8 form of a code point into `out` (4 bytes): its length. */
static inline size_t vqlog_utf8_encode(uint32_t point, char* out) {
    if (point < 0x80) {
        out[0] = (char)point;
        return 1;
    }
    if (point < 0x800) {
        out[0] = (char)(0xC0 | (point >> 6));
        out[1] = (char)(0x80 | (point & 0x3F));
        return 2;
    }
    if (point < 0x10000) {
        out[0] = (char)(0xE0 | (point >> 12));
        out[1] = (char)(0x80 | ((point >> 6) & 0x3F));
        out[2] = (char)(0x80 | (point & 0x3F));
        return 3;
    }
    out[0] = (char)(0xF0 | (point >> 18));
    out[1] = (char)(0x80 | ((point >> 12) & 0x3F));
    out[2] = (char)(0x80 | ((point >> 6) & 0x3F));
    out[3] = (char)(0x80 | (point & 0x3F));
    return 4;
}

/* The code point that begins at *at, and *at past it. What begins no UTF-8 character is one
 * U+FFFD for each maximal subpart, as the module reads narrow text: a byte that begins no
 * sequence (a stray continuation, an overlong or too-large lead) on its own, and the well-formed
 * start of a sequence that breaks off (cut, or before a byte that cannot follow) as a whole. */
static inline uint32_t vqlog_utf8_next(const unsigned char** at) {
    const unsigned char* bytes = *at;
    uint32_t point = bytes[0];
    unsigned char lowest = 0x80;
    unsigned char highest = 0xBF;
    size_t count;
    size_t index;
    *at = bytes + 1;
    if (point < 0x80) {
        return point;
    }
    if (point >= 0xC2 && point <= 0xDF) {
        count = 1;
        point &= 0x1F;
    } else if (point >= 0xE0 && point <= 0xEF) {
        count = 2;
        point &= 0x0F;
    } else if (point >= 0xF0 && point <= 0xF4) {
        count = 3;
        point &= 0x07;
    } else {
        return 0xFFFD;
    }
    /* The second byte's range rules out overlong, surrogate and too-large forms. */
    if (bytes[0] == 0xE0) {
        lowest = 0xA0;
    } else if (bytes[0] == 0xED) {
        highest = 0x9F;
    } else if (bytes[0] == 0xF0) {
        lowest = 0x90;
    } else if (bytes[0] == 0xF4) {
        highest = 0x8F;
    }
    if (bytes[1] < lowest || bytes[1] > highest) {
        return 0xFFFD;
    }
    /* The terminator is no continuation byte, so a cut sequence stops at it. */
    for (index = 1; index <= count; ++index) {
        if ((bytes[index] & 0xC0) != 0x80) {
            *at = bytes + index;
            return 0xFFFD;
        }
        point = (point << 6) | (bytes[index] & 0x3Fu);
    }
    *at = bytes + count + 1;
    return point;
}

/* A UTF-8 text as UTF-16, in memory of malloc that the caller frees; null when memory ran out. */
static inline vq_wchar* vqlog_widen(const char* utf8) {
    const unsigned char* at = (const unsigned char*)utf8;
    /* No character takes more UTF-16 units than UTF-8 bytes. */
    vq_wchar* wide = (vq_wchar*)malloc((strlen(utf8) + 1) * sizeof(vq_wchar));
    size_t length = 0;
    if (wide == NULL) {
        return NULL;
    }
    while (*at != 0) {
        uint32_t point = vqlog_utf8_next(&at);
        if (point >= 0x10000) {
            wide[length++] = (vq_wchar)(0xD800 + ((point - 0x10000) >> 10));
            wide[length++] = (vq_wchar)(0xDC00 + ((point - 0x10000) & 0x3FF));
        } else {
            wide[length++] = (vq_wchar)point;
        }
    }
    wide[length] = 0;
    return wide;
}

/* The code point that begins at *at of a wide text (UTF-16 where wchar_t has 16 bits, UTF-32
 * otherwise), and *at past it; an unpaired surrogate or a value above U+10FFFF is U+FFFD. */
static inline uint32_t vqlog_wide_next(const wchar_t** at) {
    /* Each unit promoted to an int first, which a negative wchar_t keeps out of range. */
    const wchar_t* units = *at;
    uint32_t unit = (uint32_t)(units[0] + 0);
    *at = units + 1;
    if (sizeof(wchar_t) == 2 && unit >= 0xD800 && unit <= 0xDBFF) {
        uint32_t low = (uint32_t)(units[1] + 0);
        if (low >= 0xDC00 && low <= 0xDFFF) {
            ++*at;
            return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        return 0xFFFD;
    }
    return unit > 0x10FFFF || (unit >= 0xD800 && unit <= 0xDFFF) ? 0xFFFD : unit;
}

/* The wide text as UTF-8, cut before the first character that would take it past `limit`
 * bytes. */
static inline void vqlog_text_append_wide(VqlogText* text, const wchar_t* wide, size_t limit) {
    size_t taken = 0;
    while (*wide != 0) {
        char bytes[4];
        size_t count = vqlog_utf8_encode(vqlog_wide_next(&wide), bytes);
        if (count > limit - taken) {
            return;
        }
        vqlog_text_append(text, bytes, count);
        taken += count;
    }
}

#endif /* VQLOG_VQLOG_TEXT_H */
