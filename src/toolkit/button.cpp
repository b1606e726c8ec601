#include "button.h"

#include <cctype>

#include "exceptions.h"

namespace tk {

char accelerator_of(const std::string& caption) {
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
    if (!takes_clicks()) return;
    if (on_click) on_click(this);
}

bool Button::set_property(const std::string& name, const PropertyValue& value) {
    if (name == "Caption") {
        text_ = as_string(name, value);
    } else if (name == "Default") {
        default_ = as_boolean(name, value);
    } else if (name == "ModalResult") {
        modal_result_ = static_cast<int>(as_integer(name, value));
    } else if (name == "DefaultCaption") {
        default_caption_ = as_boolean(name, value);
        if (default_caption_ && close_kind_) text_ = "&Close";
    } else if (name == "Kind") {
        // The only kind the window uses; a plain button sets none.
        if (as_identifier(name, value) != "bkClose")
            throw EFormDescriptionError("Form description, line " + std::to_string(value.line) +
                                        ": unknown button kind " + value.text);
        close_kind_ = true;
        modal_result_ = mrClose;
        if (default_caption_ || text_.empty()) text_ = "&Close";
    } else {
        return Control::set_property(name, value);
    }
    return true;
}

}  // namespace tk
