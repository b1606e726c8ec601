// The form-description text format, its reader, and typed access to the
// values it holds. The loader (form_loader.h) applies them to a form.
//
//   object Form1: TForm1
//     Caption = 'Text'#13#10'more'   (quoted pieces and #nn character codes)
//     Left = 447
//     Default = True                 (a name)
//     Lines.Strings = (
//       'first line'
//       ''
//     )
//     object Memo1: TMemo
//       ...
//     end
//   end
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tk {

// One property value of a form description.
struct PropertyValue {
    enum class Kind { Integer, String, Identifier, StringList };
    Kind kind = Kind::Integer;
    std::int64_t integer = 0;
    std::string text;               // String and Identifier
    std::vector<std::string> list;  // StringList
    int line = 0;                   // where it stood, for error messages
};

// Typed access; each throws EFormDescriptionError naming the property on a kind mismatch.
std::int64_t as_integer(const std::string& property, const PropertyValue& value);
const std::string& as_string(const std::string& property, const PropertyValue& value);
bool as_boolean(const std::string& property, const PropertyValue& value);
const std::string& as_identifier(const std::string& property, const PropertyValue& value);
const std::vector<std::string>& as_string_list(const std::string& property, const PropertyValue& value);

struct ObjectDescription {
    std::string name;
    std::string class_name;
    int line = 0;
    std::vector<std::pair<std::string, PropertyValue>> properties;
    std::vector<ObjectDescription> children;
};

// Throws EFormDescriptionError with the line number on any malformed input.
ObjectDescription parse_form_description(const std::string& text);

}  // namespace tk
