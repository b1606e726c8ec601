// A single-line edit box with a caption label attached above it.
#pragma once

#include "control.h"

namespace tk {

class LabeledEdit : public Control {
public:
    using Control::Control;
    const char* className() const override { return "TLabeledEdit"; }

    const std::string& labelCaption() const { return labelCaption_; }
    // The label sits above the box, spanning its width, LabelSpacing pixels above it.
    Rect labelBounds() const;

    bool setProperty(const std::string& name, const PropertyValue& value) override;

private:
    std::string labelCaption_;
    int labelHeight_ = 15;
    int labelSpacing_ = 3;
};

}  // namespace tk
