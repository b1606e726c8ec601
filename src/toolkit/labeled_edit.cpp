#include "labeled_edit.h"

#include "exceptions.h"

namespace tk {

Rect LabeledEdit::labelBounds() const {
    return Rect{bounds.left, bounds.top - labelSpacing_ - labelHeight_, bounds.width, labelHeight_};
}

bool LabeledEdit::setProperty(const std::string& name, const PropertyValue& value) {
    if (name == "Text") {
        text_ = asString(name, value);
    } else if (name == "EditLabel.Caption") {
        labelCaption_ = asString(name, value);
    } else if (name == "EditLabel.Height") {
        labelHeight_ = static_cast<int>(asInteger(name, value));
    } else if (name == "LabelSpacing") {
        labelSpacing_ = static_cast<int>(asInteger(name, value));
    } else if (name == "LabelPosition") {
        if (asIdentifier(name, value) != "lpAbove")
            throw EFormDescriptionError("Form description, line " + std::to_string(value.line) +
                                        ": only labels above the box are supported");
    } else {
        return Control::setProperty(name, value);
    }
    return true;
}

}  // namespace tk
