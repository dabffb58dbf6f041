// The logger object: its property and settings slots, over the property table of src/properties/.
// Each takes the object's lock for as long as it touches the settings: shared to read, exclusive to
// write; an unknown name is reported without it, and a save writes to the host after releasing it.
#include "hostlink/report.h"
#include "logger/logger.h"
#include "module/object_guard.h"
#include "properties/properties.h"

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
        const SharedGuard guard(*this);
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
    ExclusiveGuard guard(*this);
    if (property.row->reselectsSinks) {
        writer.closeSinks();
    }
    const bool written = write_property(settings, property, assignment->value);
    writer.settingsChanged();
    if (property.row->reselectsSinks) {
        writer.resetSinks();
    }
    return written;
}

// At creation, before any other thread knows the object.
bool libvqLog::loadSettings() {
    load_settings(settings, path.get());
    writer.resetSinks();
    return true;
}

// A null path saves under the empty root. The host's configuration handler may call back into
// this logger, so it is written from a copy taken under the lock.
bool libvqLog::saveSettings(SaveArgs* save) {
    LoggerSettings copy;
    bool copied = false;
    {
        const SharedGuard guard(*this);
        copied = copy_settings(settings, copy);
    }
    if (!copied) {
        report_error(ENOMEM, nullptr);
        return false;
    }
    save_settings(copy, save->path);
    return true;
}

} // namespace vidiv
