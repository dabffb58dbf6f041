// Logger settings: the property slots of the logger, reading and writing its fields by property
// name. The call entry holds the object's lock around them: shared for reads, exclusive for writes.
#include "format/format.h"
#include "hostlink/report.h"
#include "module/logger.h"
#include "settings/logger_fields.h"
#include "settings/numbers.h"
#include "settings/property_name.h"

#include <cerrno>

namespace vidiv {
namespace {

void report_unknown(const char16_t* name) {
    report_error(EINVAL, u"(propname='%ls'?)", name);
}

} // namespace

// A query without room is answered for a known name without writing anything.
bool libvqLog::getProperty(ValueQuery* query) {
    const PropertyName matched = match_property_name(query->name);
    if (matched.property == Property::unknown) {
        report_unknown(query->name);
        return false;
    }
    char16_t* buffer = query->buffer;
    const int capacity = query->capacity;
    if (buffer == nullptr || capacity < 1) {
        return true;
    }
    switch (matched.property) {
    case Property::ident:
        format_wide(buffer, capacity, u"%ls", text_or_empty(ident));
        break;
    case Property::file:
        format_wide(buffer, capacity, u"%ls", text_or_empty(file));
        break;
    case Property::format:
        format_wide(buffer, capacity, u"%ls", text_or_empty(format));
        break;
    case Property::filter:
        format_wide(buffer, capacity, u"%i", filter);
        break;
    case Property::level:
        format_wide(buffer, capacity, u"%ls", level_name(*this, matched.level));
        break;
    case Property::maxfilesize:
        format_wide(buffer, capacity, u"%i", maxfilesize);
        break;
    case Property::maxfilenum:
        format_wide(buffer, capacity, u"%i", maxfilenum);
        break;
    default:
        format_wide(buffer, capacity, u"%i", coloring ? 1 : 0);
        break;
    }
    buffer[capacity - 1] = u'\0';
    return true;
}

// A change of the identity or the file re-selects the sinks; the statistics line that the
// closing may write goes out under the lock the caller holds.
bool libvqLog::setProperty(ValueAssign* assignment) {
    const PropertyName matched = match_property_name(assignment->name);
    const char16_t* value = assignment->value;
    switch (matched.property) {
    case Property::ident:
    case Property::file:
        closeSinks(LockHeld::yes);
        replace_text(matched.property == Property::ident ? ident : file, value);
        resetSinks(LockHeld::yes);
        return true;
    case Property::format:
        replace_text(format, value);
        return true;
    case Property::filter:
        filter = clamp_filter(read_decimal(value));
        return true;
    case Property::level:
        replace_level_name(*this, matched.level, value);
        return true;
    case Property::maxfilesize:
        maxfilesize = read_decimal(value);
        return true;
    case Property::maxfilenum:
        maxfilenum = read_decimal(value);
        return true;
    case Property::coloring:
        coloring = read_decimal(value) != 0;
        return true;
    default:
        report_unknown(assignment->name);
        return false;
    }
}

} // namespace vidiv
