// The values of vqlog's property writes (-o NAME=VALUE) as it hands them to the module. The
// module reads any text as some number ("abc" as 0, "4K" as 4), so vqlog checks the numeric
// properties first and gives the module plain decimal numbers; a facility it checks by name, so
// that a wrong one is a usage error as well. Caller: options.cpp.
#pragma once

#include <string>

namespace vqlog {

// Turns value into the text that vqlog writes to the property name: a level of filter given by
// name, or a maxfilesize with K, M or G, becomes its decimal number; other properties keep their
// value (a facility in lower case). False with a message that names the value when a numeric
// property is given no number, or the facility no facility's name.
bool checked_property_value(const std::string& name, std::string& value, std::string& error);

} // namespace vqlog
