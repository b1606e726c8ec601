#include "memo.h"

namespace tk {

void Memo::add_line(const std::string& line) {
    // Appending at the end keeps the cost independent of what the box holds.
    std::string piece = line_count_ == 0 ? line : "\r\n" + line;
    if (peer())
        peer()->append_text(piece);
    else
        text_ += piece;
    ++line_count_;
}

bool Memo::set_property(const std::string& name, const PropertyValue& value) {
    if (name == "Lines.Strings") {
        for (const std::string& line : as_string_list(name, value)) add_line(line);
    } else if (name == "ReadOnly") {
        read_only_ = as_boolean(name, value);
    } else {
        return Control::set_property(name, value);
    }
    return true;
}

}  // namespace tk
