// Settings: the facilities' names and codes (facilities.h), the codes of RFC 3164. kern (0) is
// the kernel's own and not among them.
#include "settings/facilities.h"

namespace vidiv {
namespace {

struct Facility {
    const char16_t* name;
    int code;
};

constexpr Facility FACILITIES[] = {
    {u"user", 1},    {u"mail", 2},    {u"daemon", 3},  {u"auth", 4},    {u"syslog", 5},
    {u"lpr", 6},     {u"news", 7},    {u"uucp", 8},    {u"cron", 9},    {u"authpriv", 10},
    {u"ftp", 11},    {u"local0", 16}, {u"local1", 17}, {u"local2", 18}, {u"local3", 19},
    {u"local4", 20}, {u"local5", 21}, {u"local6", 22}, {u"local7", 23},
};

char16_t lower(char16_t unit) {
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

bool same_name(const char16_t* text, const char16_t* name) {
    for (; *name != u'\0'; ++text, ++name) {
        if (lower(*text) != *name) {
            return false;
        }
    }
    return *text == u'\0';
}

} // namespace

int facility_code(const char16_t* name) {
    if (name == nullptr) {
        return -1;
    }
    for (const Facility& facility : FACILITIES) {
        if (same_name(name, facility.name)) {
            return facility.code;
        }
    }
    return -1;
}

const char16_t* facility_name(int code) {
    for (const Facility& facility : FACILITIES) {
        if (facility.code == code) {
            return facility.name;
        }
    }
    return FACILITIES[0].name;
}

} // namespace vidiv
