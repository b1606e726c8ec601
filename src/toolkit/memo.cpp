#include "memo.h"

namespace tk {

void Memo::add_line(const std::string& line) {
    if (line_count_ != 0) pending_ += "\r\n";
    pending_ += line;
    ++line_count_;
}

std::string Memo::text() const { return Control::text() + pending_; }

void Memo::show_pending() {
    if (pending_.empty()) return;
    // Taken out first: the native box's change notification runs an event,
    // whose end shows what is pending again.
    std::string lines;
    lines.swap(pending_);
    // Appending at the end keeps the cost independent of what the box holds.
    if (peer())
        peer()->append_text(lines);
    else
        text_ += lines;
}

bool Memo::set_property(const std::string& name, const PropertyValue& value) {
    if (name == "Lines.Strings") {
        for (const std::string& line : as_string_list(name, value)) add_line(line);
        show_pending();  // the text the native box is made with
    } else if (name == "ReadOnly") {
        read_only_ = as_boolean(name, value);
    } else {
        return Control::set_property(name, value);
    }
    return true;
}

}  // namespace tk
