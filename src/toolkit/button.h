// A push button with an optional glyph, the toolkit's counterpart of a bit button.
#pragma once

#include "control.h"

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

    // What a mouse click, Space or the Enter key does: a close button closes its
    // window, any other button calls its handler.
    void click();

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
