// A single-line edit box with a caption label attached above it.
#pragma once

#include "control.h"

namespace tk {

class LabeledEdit : public Control {
public:
    using Control::Control;
    const char* class_name() const override { return "TLabeledEdit"; }

    const std::string& label_caption() const { return label_caption_; }
    // The label sits above the box, spanning its width, LabelSpacing pixels above it.
    Rect label_bounds() const;

    bool set_property(const std::string& name, const PropertyValue& value) override;

private:
    std::string label_caption_;
    int label_height_ = 15;
    int label_spacing_ = 3;
};

}  // namespace tk
