#include "button.h"

#include "exceptions.h"
#include "form.h"

namespace tk {

void Button::click() {
    // Whatever asked for the click (mouse, Space, Enter, an accelerator, or
    // another program sending a click message), a button that is disabled or
    // hidden takes none.
    if (!takesClicks()) return;
    if (kind_ == ButtonKind::Close && modalResult_ == mrClose) {
        form().Close();
        return;
    }
    if (onClick) onClick(this);
}

bool Button::setProperty(const std::string& name, const PropertyValue& value) {
    if (name == "Caption") {
        text_ = asString(name, value);
    } else if (name == "Default") {
        default_ = asBoolean(name, value);
    } else if (name == "Cancel") {
        cancel_ = asBoolean(name, value);
    } else if (name == "ModalResult") {
        modalResult_ = static_cast<int>(asInteger(name, value));
    } else if (name == "DefaultCaption") {
        defaultCaption_ = asBoolean(name, value);
        if (defaultCaption_ && kind_ == ButtonKind::Close) text_ = "&Close";
    } else if (name == "Kind") {
        const std::string& kind = asIdentifier(name, value);
        if (kind == "bkClose") {
            kind_ = ButtonKind::Close;
            modalResult_ = mrClose;
            if (defaultCaption_ || text_.empty()) text_ = "&Close";
        } else if (kind == "bkCustom") {
            kind_ = ButtonKind::Custom;
        } else {
            throw EFormDescriptionError("Form description, line " + std::to_string(value.line) +
                                        ": unknown button kind " + kind);
        }
    } else {
        return Control::setProperty(name, value);
    }
    return true;
}

}  // namespace tk
