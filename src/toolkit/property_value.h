// One property value of a form description.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tk {

struct PropertyValue {
    enum class Kind { Integer, String, Identifier, StringList };
    Kind kind = Kind::Integer;
    std::int64_t integer = 0;
    std::string text;               // String and Identifier
    std::vector<std::string> list;  // StringList
    int line = 0;                   // where it stood, for error messages
};

// Typed access; each throws EFormDescriptionError naming the property on a kind mismatch.
std::int64_t asInteger(const std::string& property, const PropertyValue& value);
const std::string& asString(const std::string& property, const PropertyValue& value);
bool asBoolean(const std::string& property, const PropertyValue& value);
const std::string& asIdentifier(const std::string& property, const PropertyValue& value);
const std::vector<std::string>& asStringList(const std::string& property, const PropertyValue& value);

}  // namespace tk
