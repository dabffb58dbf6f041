// The values of vqlog's property writes (-o NAME=VALUE) as it hands them to the module. The
// module reads any text as some number ("abc" as 0, "4K" as 4), so vqlog checks the numeric
// properties first and gives the module plain decimal numbers. Caller: options.cpp.
#pragma once

#include <string>

namespace vqlog {

// Turns value into the text that vqlog writes to the property name: a level of filter given by
// name, or a maxfilesize with K, M or G, becomes its decimal number; other properties keep their
// value. False with a message that names the value when a numeric property is given no number.
bool checked_property_value(const std::string& name, std::string& value, std::string& error);

} // namespace vqlog
