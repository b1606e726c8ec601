// A push button with an optional glyph, the toolkit's counterpart of a bit button.
#pragma once

#include "control.h"
#include "keyboard.h"

namespace tk {

enum class ButtonKind { Custom, Close };

// Modal results a button can carry.
constexpr int mrNone = 0;
constexpr int mrClose = 11;

class Button : public Control {
public:
    using Control::Control;
    const char* className() const override { return "TBitBtn"; }
    bool isButton() const override { return true; }

    std::string caption() const { return text(); }
    bool isDefault() const { return default_; }
    bool isCancel() const { return cancel_; }
    ButtonKind kind() const { return kind_; }
    int modalResult() const { return modalResult_; }
    // The close kind draws the toolkit's standard close glyph beside the caption.
    bool hasCloseGlyph() const { return kind_ == ButtonKind::Close; }

    // What a mouse click, Space, the Enter key or the caption's accelerator
    // does: a close button closes its window, any other button calls its
    // handler. Nothing while the button is disabled or hidden.
    void click();
    bool takesClicks() const { return enabled() && visible(); }
    // The letter the caption marks with an ampersand ("&Close": 'c'), lower
    // case; 0 when it marks none.
    char accelerator() const { return acceleratorOf(caption()); }

    bool setProperty(const std::string& name, const PropertyValue& value) override;

    NotifyEvent onClick;

private:
    bool default_ = false;
    bool cancel_ = false;
    bool defaultCaption_ = false;
    ButtonKind kind_ = ButtonKind::Custom;
    int modalResult_ = mrNone;
};

}  // namespace tk
