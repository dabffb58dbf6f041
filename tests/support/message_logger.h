// Test support: a logger of the loaded module that writes each record's message alone ("$M") to
// the file of the name given (or the console, "con").
#pragma once

#include "support/module_loader.h"

#include <string>

namespace vidiv::test {

// 0 when the logger cannot be made.
inline ObjectHandle create_message_logger(LoadedModule& module, const std::u16string& file) {
    ObjCreateArgs record{};
    record.name = u"messages";
    if (module.call(0, CALL_OBJ_CREATE, &record) != 1) {
        return 0;
    }
    ValueAssign assignment{u"file", file.c_str()};
    ValueAssign format{u"format", u"$M"};
    module.call(record.handle, CALL_OBJ_SET, &assignment);
    module.call(record.handle, CALL_OBJ_SET, &format);
    return record.handle;
}

} // namespace vidiv::test
