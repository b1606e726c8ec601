#include "control.h"

namespace tk {

Control::Control(Form& form, std::string name) : form_(form), name_(std::move(name)) {}

Control::~Control() = default;

void Control::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored before on_disabled runs: the form then searches for the next control that can take
    // the focus, and this one must already fail can_focus.
    enabled_ = enabled;
    // The peer learns the state from Form::show_progress.
    if (!enabled && on_disabled) on_disabled(*this);
}

std::string Control::text() const { return peer_ ? peer_->text() : text_; }

void Control::set_text(const std::string& text) {
    // The text it holds already: no change, so no change event, as the
    // toolkit's own text property does. Under Wine an edit box takes 0.2 ms
    // to set its text (it lays the line out again); an INIT that finds the
    // same port as the last writes the same location.
    if (text == this->text()) return;
    if (peer_)
        peer_->set_text(text);
    else
        text_ = text;
}

void Control::changed() {
    if (on_change) on_change(this);
}

bool Control::set_property(const std::string& name, const PropertyValue& value) {
    if (name == "Left") bounds.left = static_cast<int>(as_integer(name, value));
    else if (name == "Top") bounds.top = static_cast<int>(as_integer(name, value));
    else if (name == "Width") bounds.width = static_cast<int>(as_integer(name, value));
    else if (name == "Height") bounds.height = static_cast<int>(as_integer(name, value));
    else if (name == "TabOrder") tab_order = static_cast<int>(as_integer(name, value));
    else if (name == "Enabled") enabled_ = as_boolean(name, value);
    else if (name == "Visible") visible_ = as_boolean(name, value);
    else return false;
    return true;
}

void Control::attach_peer(std::unique_ptr<ControlPeer> peer) { peer_ = std::move(peer); }

}  // namespace tk
