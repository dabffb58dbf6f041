// Logger settings: the matching of property names (property_name.h), in the order that decides
// between them: the four text and filter names, then the level names, then the rest.
#include "settings/property_name.h"

#include "base/text.h"
#include "module/level_count.h"
#include "settings/numbers.h"

namespace vidiv {
namespace {

struct WholeName {
    const char16_t* name;
    Property property;
};

constexpr WholeName FIRST_NAMES[] = {{u"ident", Property::IDENT},
                                     {u"file", Property::FILE},
                                     {u"format", Property::FORMAT},
                                     {u"filter", Property::FILTER}};
constexpr WholeName LAST_NAMES[] = {{u"maxfilesize", Property::MAXFILESIZE},
                                    {u"maxfilenum", Property::MAXFILENUM},
                                    {u"coloring", Property::COLORING}};
constexpr char16_t LEVEL_PREFIX[] = u"levels/";
constexpr int LEVEL_PREFIX_LENGTH = sizeof LEVEL_PREFIX / sizeof LEVEL_PREFIX[0] - 1;

template <int COUNT>
bool match_whole(const char16_t* name, const WholeName (&names)[COUNT], PropertyName& found) {
    for (const WholeName& candidate : names) {
        if (text_equal(name, candidate.name)) {
            found = {candidate.property, 0};
            return true;
        }
    }
    return false;
}

// The prefix is compared unit by unit, so a shorter name stops at its own terminator.
bool match_level(const char16_t* name, PropertyName& found) {
    for (int at = 0; at < LEVEL_PREFIX_LENGTH; ++at) {
        if (name[at] != LEVEL_PREFIX[at]) {
            return false;
        }
    }
    const char16_t* index = name + LEVEL_PREFIX_LENGTH;
    if (*index == u'L') {
        ++index;
    }
    const int level = read_decimal(index);
    if (level < 0 || level >= LEVEL_COUNT) {
        return false;
    }
    found = {Property::LEVEL, level};
    return true;
}

} // namespace

PropertyName match_property_name(const char16_t* name) {
    PropertyName found{Property::UNKNOWN, 0};
    if (name != nullptr && !match_whole(name, FIRST_NAMES, found) && !match_level(name, found)) {
        match_whole(name, LAST_NAMES, found);
    }
    return found;
}

} // namespace vidiv
