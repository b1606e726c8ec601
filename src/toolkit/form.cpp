#include "form.h"

#include <algorithm>
#include <utility>

#include "button.h"

namespace tk {

Form::~Form() = default;

FieldBinding Form::bind_field(const std::string&, Control&) { return FieldBinding::NoSuchField; }

NotifyEvent Form::method_by_name(const std::string&) { return nullptr; }

Control* Form::find_control(const std::string& name) const {
    for (const auto& control : controls_)
        if (control->name() == name) return control.get();
    return nullptr;
}

Button* Form::default_button() const {
    for (const auto& control : controls_)
        if (control->is_button() && static_cast<Button*>(control.get())->is_default())
            return static_cast<Button*>(control.get());
    return nullptr;
}

std::vector<Control*> Form::tab_order() const {
    std::vector<Control*> order;
    for (const auto& control : controls_) order.push_back(control.get());
    // Stable, so controls with equal tab_order keep the order in which they were added.
    std::stable_sort(order.begin(), order.end(),
                     [](const Control* a, const Control* b) { return a->tab_order < b->tab_order; });
    return order;
}

void Form::set_focus(Control* control) {
    if (!control || !control->can_focus()) return;
    focus_changed(control);
    if (control->peer()) control->peer()->set_focus();
}

void Form::focus_first() {
    for (Control* control : tab_order())
        if (control->can_focus()) {
            set_focus(control);
            return;
        }
}

void Form::focus_next(bool forward) {
    std::vector<Control*> order = tab_order();
    if (order.empty()) return;
    auto at = std::find(order.begin(), order.end(), focused_);
    // With nothing focused, the start is chosen so that the first step lands on the first control
    // going forward, or on the last going backward.
    std::size_t start = at == order.end() ? (forward ? order.size() - 1 : 0)
                                          : static_cast<std::size_t>(at - order.begin());
    // Wraps around and ends on the starting control itself. Of three controls with index 0
    // focused, backward tries 2, 1, 0. If none can take the focus, focused_ stays as it was.
    for (std::size_t step = 1; step <= order.size(); ++step) {
        std::size_t index = forward ? (start + step) % order.size()
                                    : (start + order.size() - step % order.size()) % order.size();
        if (order[index]->can_focus()) {
            set_focus(order[index]);
            return;
        }
    }
}

void Form::activated() {
    // The remembered control may have been disabled when no other could take over; then the search
    // starts afresh.
    if (focused_ && focused_->can_focus())
        set_focus(focused_);
    else
        focus_first();
}

void Form::focus_changed(Control* control) {
    focused_ = control;
    // A focused button takes the frame; any other control, or none, gives it back to the default
    // button.
    frame_button(control && control->is_button() ? static_cast<Button*>(control) : default_button());
}

void Form::frame_button(Button* button) {
    if (button == framed_) return;
    if (framed_ && framed_->peer()) framed_->peer()->set_default_frame(false);
    if (button && button->peer()) button->peer()->set_default_frame(true);
    framed_ = button;
}

void Form::show_progress() {
    for (const auto& control : controls_) control->show_pending();
    for (const auto& control : controls_)
        if (control->peer()) control->peer()->set_enabled(control->enabled());
}

void Form::Close() {
    if (on_close) on_close();
}

BusyScope::BusyScope(Form& form, std::string reason) : form_(form) { form_.busy_reason_ = std::move(reason); }

BusyScope::~BusyScope() {
    // Cleared before the peer is told, so that busy_reason is already empty when busy_ended runs.
    form_.busy_reason_.clear();
    if (form_.peer_) form_.peer_->busy_ended();
}

void Form::attach_peer(std::unique_ptr<FormPeer> peer) {
    peer_ = std::move(peer);
    // Set without calling the peer, so that the next frame_button knows which button to take the
    // frame from.
    framed_ = default_button();  // the backends create it framed
}

bool Form::set_property(const std::string& name, const PropertyValue& value) {
    if (name == "Left") bounds.left = static_cast<int>(as_integer(name, value));
    else if (name == "Top") bounds.top = static_cast<int>(as_integer(name, value));
    else if (name == "ClientWidth") bounds.width = static_cast<int>(as_integer(name, value));
    else if (name == "ClientHeight") bounds.height = static_cast<int>(as_integer(name, value));
    else if (name == "Caption") caption_ = as_string(name, value);
    else return false;
    return true;
}

Control& Form::add_control(std::unique_ptr<Control> control) {
    // A disabled control loses the focus to the next one, as the system would leave it nowhere.
    control->on_disabled = [this](Control& disabled) {
        if (focused_ == &disabled) focus_next(true);
    };
    controls_.push_back(std::move(control));
    return *controls_.back();
}

}  // namespace tk
