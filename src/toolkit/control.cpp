#include "control.h"

namespace tk {

Control::Control(Form& form, std::string name) : form_(form), name_(std::move(name)) {}

Control::~Control() = default;

void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The peer learns the state from Form::applyEnabledStates.
    if (!enabled && onDisabled) onDisabled(*this);
}

std::string Control::text() const { return peer_ ? peer_->text() : text_; }

void Control::setText(const std::string& text) {
    if (peer_)
        peer_->setText(text);
    else
        text_ = text;
}

void Control::changed() {
    if (onChange) onChange(this);
}

bool Control::setProperty(const std::string& name, const PropertyValue& value) {
    if (name == "Left") bounds.left = static_cast<int>(asInteger(name, value));
    else if (name == "Top") bounds.top = static_cast<int>(asInteger(name, value));
    else if (name == "Width") bounds.width = static_cast<int>(asInteger(name, value));
    else if (name == "Height") bounds.height = static_cast<int>(asInteger(name, value));
    else if (name == "TabOrder") tabOrder = static_cast<int>(asInteger(name, value));
    else if (name == "Enabled") enabled_ = asBoolean(name, value);
    else if (name == "Visible") visible_ = asBoolean(name, value);
    else return false;
    return true;
}

void Control::attachPeer(std::unique_ptr<ControlPeer> peer) { peer_ = std::move(peer); }

}  // namespace tk
