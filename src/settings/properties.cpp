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
    if (matched.property == Property::UNKNOWN) {
        report_unknown(query->name);
        return false;
    }
    char16_t* buffer = query->buffer;
    const int capacity = query->capacity;
    if (buffer == nullptr || capacity < 1) {
        return true;
    }
    switch (matched.property) {
    case Property::IDENT:
        format_wide(buffer, capacity, u"%ls", text_or_empty(ident));
        break;
    case Property::FILE:
        format_wide(buffer, capacity, u"%ls", text_or_empty(file));
        break;
    case Property::FORMAT:
        format_wide(buffer, capacity, u"%ls", text_or_empty(format));
        break;
    case Property::FILTER:
        format_wide(buffer, capacity, u"%i", filter);
        break;
    case Property::LEVEL:
        format_wide(buffer, capacity, u"%ls", level_name(*this, matched.level));
        break;
    case Property::MAXFILESIZE:
        format_wide(buffer, capacity, u"%i", maxfilesize);
        break;
    case Property::MAXFILENUM:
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
    case Property::IDENT:
    case Property::FILE:
        closeSinks(LockHeld::YES);
        replace_text(matched.property == Property::IDENT ? ident : file, value);
        resetSinks(LockHeld::YES);
        return true;
    case Property::FORMAT:
        replace_text(format, value);
        return true;
    case Property::FILTER:
        filter = clamp_filter(read_decimal(value));
        return true;
    case Property::LEVEL:
        replace_level_name(*this, matched.level, value);
        return true;
    case Property::MAXFILESIZE:
        maxfilesize = read_decimal(value);
        return true;
    case Property::MAXFILENUM:
        maxfilenum = read_decimal(value);
        return true;
    case Property::COLORING:
        coloring = read_decimal(value) != 0;
        return true;
    default:
        report_unknown(assignment->name);
        return false;
    }
}

} // namespace vidiv
