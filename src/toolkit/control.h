// Base of the toolkit's controls. A control's settings live here; the native
// window that shows it is its peer, attached by the widget set once the form
// has been read from its description.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "form_description.h"

namespace tk {

class Form;
class Control;

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect& o) const {
        return left == o.left && top == o.top && width == o.width && height == o.height;
    }
};

using NotifyEvent = std::function<void(Control* sender)>;

// The backend's side of one control.
class ControlPeer {
public:
    virtual ~ControlPeer() = default;
    virtual std::string text() const = 0;
    virtual void set_text(const std::string& text) = 0;
    virtual void append_text(const std::string& text) = 0;  // at the end, through the selection
    virtual void set_enabled(bool enabled) = 0;
    virtual void set_focus() = 0;
    // Buttons only: the thick frame that shows which button Enter presses.
    virtual void set_default_frame(bool framed) = 0;
};

class Control {
public:
    Control(Form& form, std::string name);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    virtual const char* class_name() const = 0;
    const std::string& name() const { return name_; }
    // The window the control sits in (for the backends; the control itself never calls it).
    Form& form() const { return form_; }

    Rect bounds;
    int tab_order = 0;

    bool enabled() const { return enabled_; }
    // The native control follows when the running event is done (Form::show_progress).
    void set_enabled(bool enabled);
    bool visible() const { return visible_; }
    virtual bool can_focus() const { return enabled_ && visible_; }
    // Whether the control handles the Enter key itself.
    virtual bool takes_return() const { return false; }
    virtual bool is_button() const { return false; }

    virtual std::string text() const;
    void set_text(const std::string& text);
    // Hands what the control holds back to its native control (see Form::show_progress).
    virtual void show_pending() {}

    // Sets one property read from a form description; false if the name is unknown.
    virtual bool set_property(const std::string& name, const PropertyValue& value);

    void attach_peer(std::unique_ptr<ControlPeer> peer);
    ControlPeer* peer() const { return peer_.get(); }

    NotifyEvent on_change;
    // Set by the form: it moves the focus off a control that gets disabled.
    std::function<void(Control&)> on_disabled;
    // Called by the backend when the native text changed.
    void changed();

protected:
    std::string text_;  // the text until a peer holds it

private:
    Form& form_;
    std::string name_;
    bool enabled_ = true;
    bool visible_ = true;
    std::unique_ptr<ControlPeer> peer_;
};

}  // namespace tk
