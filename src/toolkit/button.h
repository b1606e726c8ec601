// A push button with an optional glyph, the toolkit's counterpart of a bit button.
#pragma once

#include "control.h"

namespace tk {

// Modal results a button can carry.
constexpr int mrNone = 0;
constexpr int mrClose = 11;

// The letter a caption marks with an ampersand ("&Close": 'c'), in lower
// case; "&&" stands for an ampersand itself. 0 when the caption marks none.
char acceleratorOf(const std::string& caption);

class Button : public Control {
public:
    using Control::Control;
    const char* className() const override { return "TBitBtn"; }
    bool isButton() const override { return true; }

    std::string caption() const { return text(); }
    bool isDefault() const { return default_; }
    int modalResult() const { return modalResult_; }
    // The close kind draws the toolkit's standard close glyph beside the caption.
    bool hasCloseGlyph() const { return closeKind_; }
    // A close button with its modal result closes its window instead of calling a handler.
    bool closesForm() const { return closeKind_ && modalResult_ == mrClose; }

    // What a mouse click, Space, the Enter key or the caption's accelerator
    // does: calls the handler (for a close button, the loader binds closing
    // the window). Nothing while the button is disabled or hidden.
    void click();
    bool takesClicks() const { return enabled() && visible(); }
    // The letter the caption marks; 0 when it marks none.
    char accelerator() const { return acceleratorOf(caption()); }

    bool setProperty(const std::string& name, const PropertyValue& value) override;

    NotifyEvent onClick;

private:
    bool default_ = false;
    bool defaultCaption_ = false;
    bool closeKind_ = false;
    int modalResult_ = mrNone;
};

}  // namespace tk
