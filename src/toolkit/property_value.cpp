/*
 * Reads a parsed value as the type a property needs, with no conversion between kinds: a number is
 * not accepted as a text, nor a quoted text as a name. A wrong kind ends in one shared error that
 * carries the value's line.
 */
#include "property_value.h"

#include "exceptions.h"

namespace tk {
namespace {

[[noreturn]] void mismatch(const std::string& property, const PropertyValue& value, const char* wanted) {
    throw EFormDescriptionError("Form description, line " + std::to_string(value.line) + ": property " +
                                property + " needs " + wanted);
}

}  // namespace

std::int64_t asInteger(const std::string& property, const PropertyValue& value) {
    if (value.kind != PropertyValue::Kind::Integer) mismatch(property, value, "a number");
    return value.integer;
}

// The reference points into the value passed in, so that value must outlive its use.
const std::string& asString(const std::string& property, const PropertyValue& value) {
    if (value.kind != PropertyValue::Kind::String) mismatch(property, value, "a text");
    return value.text;
}

// Booleans arrive as bare names and are compared exactly, so true in lower case or the number 1 is
// refused.
bool asBoolean(const std::string& property, const PropertyValue& value) {
    if (value.kind == PropertyValue::Kind::Identifier) {
        if (value.text == "True") return true;
        if (value.text == "False") return false;
    }
    mismatch(property, value, "True or False");
}

const std::string& asIdentifier(const std::string& property, const PropertyValue& value) {
    if (value.kind != PropertyValue::Kind::Identifier) mismatch(property, value, "a name");
    return value.text;
}

const std::vector<std::string>& asStringList(const std::string& property, const PropertyValue& value) {
    if (value.kind != PropertyValue::Kind::StringList) mismatch(property, value, "a list of texts");
    return value.list;
}

}  // namespace tk
