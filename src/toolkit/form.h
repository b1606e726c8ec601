// A top-level window: its settings and controls, read from its form
// description, and where the focus is among them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "control.h"

namespace tk {

class Button;
class WidgetSet;

enum class FieldBinding { NoSuchField, Bound, WrongClass };

// Stores `control` in a typed field if it is of the field's class.
template <class T>
FieldBinding bind_field_as(T*& field, Control& control) {
    T* typed = dynamic_cast<T*>(&control);
    if (!typed) return FieldBinding::WrongClass;
    field = typed;
    return FieldBinding::Bound;
}

// The backend's side of a form.
class FormPeer {
public:
    virtual ~FormPeer() = default;
    virtual void show() = 0;
    // The work the form was busy with has ended (see Form::busy_reason).
    virtual void busy_ended() {}
};

class Form {
public:
    explicit Form(WidgetSet& widget_set) : widget_set_(widget_set) {}
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // The class name; the form description is the resource of that name in capitals.
    virtual const char* class_name() const = 0;

    // Published fields and methods, bound by name when the description is read.
    virtual FieldBinding bind_field(const std::string& name, Control& control);
    virtual NotifyEvent method_by_name(const std::string& name);

    // The platform the window lives on, for its dialogs.
    WidgetSet& widget_set() const { return widget_set_; }
    const std::string& name() const { return name_; }
    const std::string& caption() const { return caption_; }
    Rect bounds;  // left and top of the window; width and height of its client area

    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }
    Control* find_control(const std::string& name) const;
    Button* default_button() const;
    // The controls in tab order.
    std::vector<Control*> tab_order() const;

    Control* focused() const { return focused_; }
    void set_focus(Control* control);
    void focus_first();          // the first control in tab order that can take the focus
    void focus_next(bool forward);
    void activated();           // the window became active
    void focus_changed(Control* control);  // reported by the backend
    // The button drawn with the default frame: the focused button, else the
    // default button, as the system's dialogs draw it. Only the look follows
    // the focus; what Enter does is the keyboard rules' business.
    Button* framed_button() const { return framed_; }

    // Hands what the handler has done so far to the native controls: the
    // lines added to a message list, then each control's enabled state.
    // Enabling or disabling a native button repaints it at once, about a
    // millisecond under Wine, and INIT disables Program and enables it again;
    // each append makes Wine's edit control walk all its lines. So this runs
    // once the outermost event is done, before any dialog, and before a
    // handler waits (which repaints the window then).
    void show_progress();

    // Asks the window to close; nothing objects, and on_close runs.
    void Close();
    std::function<void()> on_close;  // set by the application: closing its window ends it

    // Why the form must not be closed now, in the operator's words; empty
    // while nothing is in progress. Set for its lifetime by a BusyScope. While
    // busy, the window refuses the end of the session with this reason, and
    // what other programs send to click, type or close waits until the end.
    const std::string& busy_reason() const { return busy_reason_; }

    void attach_peer(std::unique_ptr<FormPeer> peer);
    FormPeer* peer() const { return peer_.get(); }

    // Used by the description loader.
    void set_name(const std::string& name) { name_ = name; }
    bool set_property(const std::string& name, const PropertyValue& value);
    Control& add_control(std::unique_ptr<Control> control);

private:
    WidgetSet& widget_set_;
    std::string name_;
    std::string caption_;
    std::vector<std::unique_ptr<Control>> controls_;
    void frame_button(Button* button);

    Control* focused_ = nullptr;
    Button* framed_ = nullptr;
    std::unique_ptr<FormPeer> peer_;
    std::string busy_reason_;
    friend class BusyScope;
};

// Marks a form busy with work that must not be cut short, for as long as it lives.
class BusyScope {
public:
    BusyScope(Form& form, std::string reason);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    Form& form_;
};

}  // namespace tk
