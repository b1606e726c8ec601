#include "memo.h"

#include "exceptions.h"

namespace tk {

void Memo::Lines::Add(const std::string& line) {
    // Appending at the end keeps the cost independent of what the box holds.
    std::string piece = memo_.lineCount_ == 0 ? line : "\r\n" + line;
    if (memo_.peer())
        memo_.peer()->appendText(piece);
    else
        memo_.text_ += piece;
    ++memo_.lineCount_;
}

bool Memo::setProperty(const std::string& name, const PropertyValue& value) {
    if (name == "Lines.Strings") {
        for (const std::string& line : asStringList(name, value)) lines_.Add(line);
    } else if (name == "ReadOnly") {
        readOnly_ = asBoolean(name, value);
    } else if (name == "WordWrap") {
        wordWrap_ = asBoolean(name, value);
    } else if (name == "ScrollBars") {
        if (asIdentifier(name, value) != "ssNone")
            throw EFormDescriptionError("Form description, line " + std::to_string(value.line) +
                                        ": only ScrollBars = ssNone is supported");
    } else {
        return Control::setProperty(name, value);
    }
    return true;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
}

}  // namespace tk
