#include "memo.h"

namespace tk {

void Memo::addLine(const std::string& line) {
    // Appending at the end keeps the cost independent of what the box holds.
    std::string piece = lineCount_ == 0 ? line : "\r\n" + line;
    if (peer())
        peer()->appendText(piece);
    else
        text_ += piece;
    ++lineCount_;
}

bool Memo::setProperty(const std::string& name, const PropertyValue& value) {
    if (name == "Lines.Strings") {
        for (const std::string& line : asStringList(name, value)) addLine(line);
    } else if (name == "ReadOnly") {
        readOnly_ = asBoolean(name, value);
    } else {
        return Control::setProperty(name, value);
    }
    return true;
}

}  // namespace tk
