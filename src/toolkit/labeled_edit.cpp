/*
 * Places the caption label relative to the edit box and reads the properties that belong to this
 * kind of control, leaving other names to Control.
 */
#include "labeled_edit.h"

#include "exceptions.h"

namespace tk {

Rect LabeledEdit::label_bounds() const {
    // With top 100, spacing 3 and height 15 the label starts at 82 and ends at 97, 3 pixels above
    // the box.
    return Rect{bounds.left, bounds.top - label_spacing_ - label_height_, bounds.width, label_height_};
}

bool LabeledEdit::set_property(const std::string& name, const PropertyValue& value) {
    if (name == "Text") {
        text_ = as_string(name, value);
    } else if (name == "EditLabel.Caption") {
        label_caption_ = as_string(name, value);
    } else if (name == "EditLabel.Height") {
        label_height_ = static_cast<int>(as_integer(name, value));
    } else if (name == "LabelSpacing") {
        label_spacing_ = static_cast<int>(as_integer(name, value));
    } else if (name == "LabelPosition") {
        if (as_identifier(name, value) != "lpAbove")
            throw EFormDescriptionError("Form description, line " + std::to_string(value.line) +
                                        ": only labels above the box are supported");
    } else {
        return Control::set_property(name, value);
    }
    return true;
}

}  // namespace tk
