#include "form.h"

#include <algorithm>

#include "button.h"

namespace tk {

Form::~Form() = default;

FieldBinding Form::bindField(const std::string&, Control&) { return FieldBinding::NoSuchField; }

NotifyEvent Form::methodByName(const std::string&) { return nullptr; }

Control* Form::findControl(const std::string& name) const {
    for (const auto& control : controls_)
        if (control->name() == name) return control.get();
    return nullptr;
}

Button* Form::defaultButton() const {
    for (const auto& control : controls_)
        if (control->isButton() && static_cast<Button*>(control.get())->isDefault())
            return static_cast<Button*>(control.get());
    return nullptr;
}

std::vector<Control*> Form::tabOrder() const {
    std::vector<Control*> order;
    for (const auto& control : controls_) order.push_back(control.get());
    std::stable_sort(order.begin(), order.end(),
                     [](const Control* a, const Control* b) { return a->tabOrder < b->tabOrder; });
    return order;
}

void Form::setFocus(Control* control) {
    if (!control || !control->canFocus()) return;
    focused_ = control;
    if (control->peer()) control->peer()->setFocus();
}

void Form::focusFirst() {
    for (Control* control : tabOrder())
        if (control->canFocus()) {
            setFocus(control);
            return;
        }
}

void Form::focusNext(bool forward) {
    std::vector<Control*> order = tabOrder();
    if (order.empty()) return;
    auto at = std::find(order.begin(), order.end(), focused_);
    std::size_t start = at == order.end() ? (forward ? order.size() - 1 : 0)
                                          : static_cast<std::size_t>(at - order.begin());
    for (std::size_t step = 1; step <= order.size(); ++step) {
        std::size_t index = forward ? (start + step) % order.size()
                                    : (start + order.size() - step % order.size()) % order.size();
        if (order[index]->canFocus()) {
            setFocus(order[index]);
            return;
        }
    }
}

void Form::activated() {
    if (focused_ && focused_->canFocus())
        setFocus(focused_);
    else
        focusFirst();
}

void Form::focusChanged(Control* control) { focused_ = control; }

void Form::applyEnabledStates() {
    for (const auto& control : controls_)
        if (control->peer()) control->peer()->setEnabled(control->enabled());
}

void Form::Close() {
    if (onClose) onClose();
}

void Form::attachPeer(std::unique_ptr<FormPeer> peer) { peer_ = std::move(peer); }

bool Form::setProperty(const std::string& name, const PropertyValue& value) {
    if (name == "Left") bounds.left = static_cast<int>(asInteger(name, value));
    else if (name == "Top") bounds.top = static_cast<int>(asInteger(name, value));
    else if (name == "ClientWidth") bounds.width = static_cast<int>(asInteger(name, value));
    else if (name == "ClientHeight") bounds.height = static_cast<int>(asInteger(name, value));
    else if (name == "Caption") caption_ = asString(name, value);
    else return false;
    return true;
}

Control& Form::addControl(std::unique_ptr<Control> control) {
    // A disabled control loses the focus to the next one, as the system would leave it nowhere.
    control->onDisabled = [this](Control& disabled) {
        if (focused_ == &disabled) focusNext(true);
    };
    controls_.push_back(std::move(control));
    return *controls_.back();
}

}  // namespace tk
