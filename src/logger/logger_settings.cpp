// The logger object: its property and settings slots, over the property table of src/settings/.
// The call entry holds the object's lock around them: shared for reads, exclusive for the rest.
#include "hostlink/report.h"
#include "logger/logger.h"
#include "settings/properties.h"
#include "settings/settings_load.h"
#include "settings/settings_save.h"

#include <cerrno>

namespace vidiv {
namespace {

void report_unknown(const char16_t* name) {
    report_error(EINVAL, u"(propname='%ls'?)", name);
}

} // namespace

// A query without room is answered for a known name without writing anything.
bool libvqLog::getProperty(ValueQuery* query) {
    const PropertyName property = match_property_name(query->name);
    if (property.row == nullptr) {
        report_unknown(query->name);
        return false;
    }
    if (query->buffer != nullptr && query->capacity >= 1) {
        read_property(settings, property, query->buffer, query->capacity);
    }
    return true;
}

// A change of the identity or the file selects the sinks again; a statistics line that the
// closing writes goes into the sink it counts for.
bool libvqLog::setProperty(ValueAssign* assignment) {
    const PropertyName property = match_property_name(assignment->name);
    if (property.row == nullptr) {
        report_unknown(assignment->name);
        return false;
    }
    if (property.row->reselectsSinks) {
        writer.closeSinks(dueReport);
    }
    write_property(settings, property, assignment->value);
    if (property.row->reselectsSinks) {
        writer.resetSinks(dueReport);
    }
    return true;
}

// At creation, before any other thread knows the object.
bool libvqLog::loadSettings() {
    load_settings(settings, path);
    writer.resetSinks(dueReport);
    send_due_report(dueReport);
    return true;
}

// A null path saves under the empty root.
bool libvqLog::saveSettings(SaveArgs* save) {
    save_settings(settings, save->path);
    return true;
}

} // namespace vidiv
