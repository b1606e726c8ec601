// A push button with an optional glyph, the toolkit's counterpart of a bit button.
#pragma once

#include "control.h"

namespace tk {

// Modal results a button can carry.
constexpr int mrNone = 0;
constexpr int mrClose = 11;

// The letter a caption marks with an ampersand ("&Close": 'c'), in lower
// case; "&&" stands for an ampersand itself. 0 when the caption marks none.
char accelerator_of(const std::string& caption);

class Button : public Control {
public:
    using Control::Control;
    const char* class_name() const override { return "TBitBtn"; }
    bool is_button() const override { return true; }

    std::string caption() const { return text(); }
    bool is_default() const { return default_; }
    int modal_result() const { return modal_result_; }
    // The close kind draws the toolkit's standard close glyph beside the caption.
    bool has_close_glyph() const { return close_kind_; }
    // A close button with its modal result closes its window instead of calling a handler.
    bool closes_form() const { return close_kind_ && modal_result_ == mrClose; }

    // What a mouse click, Space, the Enter key or the caption's accelerator
    // does: calls the handler (for a close button, the loader binds closing
    // the window). Nothing while the button is disabled or hidden.
    void click();
    bool takes_clicks() const { return enabled() && visible(); }
    // The letter the caption marks; 0 when it marks none.
    char accelerator() const { return accelerator_of(caption()); }

    bool set_property(const std::string& name, const PropertyValue& value) override;

    NotifyEvent on_click;

private:
    bool default_ = false;
    bool default_caption_ = false;
    bool close_kind_ = false;
    int modal_result_ = mrNone;
};

}  // namespace tk
