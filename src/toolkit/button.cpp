#include "button.h"

#include <cctype>

#include "exceptions.h"

namespace tk {

char acceleratorOf(const std::string& caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] != '&') return static_cast<char>(std::tolower(static_cast<unsigned char>(caption[i + 1])));
        ++i;  // "&&": an ampersand itself
    }
    return 0;
}

void Button::click() {
    // Whatever asked for the click (mouse, Space, Enter, an accelerator, or
    // another program sending a click message), a button that is disabled or
    // hidden takes none.
    if (!takesClicks()) return;
    if (onClick) onClick(this);
}

bool Button::setProperty(const std::string& name, const PropertyValue& value) {
    if (name == "Caption") {
        text_ = asString(name, value);
    } else if (name == "Default") {
        default_ = asBoolean(name, value);
    } else if (name == "ModalResult") {
        modalResult_ = static_cast<int>(asInteger(name, value));
    } else if (name == "DefaultCaption") {
        defaultCaption_ = asBoolean(name, value);
        if (defaultCaption_ && closeKind_) text_ = "&Close";
    } else if (name == "Kind") {
        // The only kind the window uses; a plain button sets none.
        if (asIdentifier(name, value) != "bkClose")
            throw EFormDescriptionError("Form description, line " + std::to_string(value.line) +
                                        ": unknown button kind " + value.text);
        closeKind_ = true;
        modalResult_ = mrClose;
        if (defaultCaption_ || text_.empty()) text_ = "&Close";
    } else {
        return Control::setProperty(name, value);
    }
    return true;
}

}  // namespace tk
