// Reads and writes of single values of the host's configuration tree, through the host gateway
// (host_link.cpp).
#include "hostlink/config.h"

#include "hostlink/host_link.h"

namespace vidiv {

std::int32_t cfg_get(const char16_t* name, char16_t* buffer, std::int32_t capacity) {
    ValueQuery query{name, buffer, capacity, 0};
    return host_call(CFG_SERVICE, CALL_CFG_GET, &query);
}

std::int32_t cfg_set(const char16_t* name, const char16_t* value) {
    ValueAssign assignment{name, value};
    return host_call(CFG_SERVICE, CALL_CFG_SET, &assignment);
}

} // namespace vidiv
