/*
 * Keeps the text, enabled state and default frame of controls in peer objects and passes simulated
 * input on to the application. create_form_window attaches the peers and stores the application
 * pointer, so it has to run before key input or button clicks. From then on the toolkit writes its
 * state into the peers, and the static queries read it back from there.
 */
#include "headless_widget_set.h"

#include "../application.h"
#include "../button.h"
#include "../form.h"
#include "../memo.h"

namespace tk::headless {
namespace {

class MemoryControlPeer : public ControlPeer {
public:
    // Created as the Win32 backend creates a native control: in the control's
    // state at that moment, the default button framed.
    MemoryControlPeer(Control& control, std::string text)
        : control_(control),
          text_(std::move(text)),
          enabled_(control.enabled()),
          framed_(control.is_button() && static_cast<Button&>(control).is_default()) {}
    std::string text() const override { return text_; }
    const std::string& text_ref() const { return text_; }
    // The text is stored before changed() runs, so whatever reads it from that call already sees
    // the new one.
    void set_text(const std::string& text) override {
        text_ = text;
        control_.changed();
    }
    void append_text(const std::string& text) override {
        text_ += text;
        control_.changed();
    }
    void set_enabled(bool enabled) override { enabled_ = enabled; }
    void set_focus() override { control_.form().focus_changed(&control_); }
    void set_default_frame(bool framed) override { framed_ = framed; }
    bool enabled() const { return enabled_; }
    bool framed() const { return framed_; }

private:
    Control& control_;
    std::string text_;
    bool enabled_;
    bool framed_;
};

// Gives null for a control without a peer, because dynamic_cast passes a null pointer through. The
// queries below rely on this and answer with an empty text or false.
const MemoryControlPeer* memory_peer(const Control& control) {
    return dynamic_cast<const MemoryControlPeer*>(control.peer());
}

class MemoryFormPeer : public FormPeer {
public:
    explicit MemoryFormPeer(Form& form) : form_(form) {}
    void show() override { form_.activated(); }

private:
    Form& form_;
};

}  // namespace

const std::string& HeadlessWidgetSet::text_of(const Control& control) {
    // Static, because the function returns a reference that must stay valid after the call.
    static const std::string kNone;
    auto* peer = memory_peer(control);
    return peer ? peer->text_ref() : kNone;
}

bool HeadlessWidgetSet::native_enabled(const Control& control) {
    auto* peer = memory_peer(control);
    return peer && peer->enabled();
}

bool HeadlessWidgetSet::shows_default_frame(const Control& control) {
    auto* peer = memory_peer(control);
    return peer && peer->framed();
}

void HeadlessWidgetSet::initialize(const std::string& icon_resource) {
    icon_loaded_ = resources_.count(icon_resource) != 0;
}

std::optional<std::string> HeadlessWidgetSet::find_resource(const std::string& name) const {
    auto it = resources_.find(name);
    if (it == resources_.end()) return std::nullopt;
    return it->second;
}

void HeadlessWidgetSet::create_form_window(Form& form, Application& application) {
    application_ = &application;
    // The text argument is evaluated before attach_peer runs, so the new peer starts with the text
    // the control had up to then.
    for (const auto& control : form.controls())
        control->attach_peer(std::make_unique<MemoryControlPeer>(*control, control->text()));
    form.attach_peer(std::make_unique<MemoryFormPeer>(form));
}

int HeadlessWidgetSet::error_box(const std::string& caption, const std::string& text, DialogButtons buttons) {
    // Recorded even when no scripted answer is left. With answers {2}, the first box returns 2
    // (mrCancel) and the second 1 (mrOk).
    dialogs_.push_back(RecordedDialog{caption, text, buttons});
    if (answers_.empty()) return mrOk;
    int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

void HeadlessWidgetSet::click(Button& button) {
    // The mouse reaches only what the screen shows enabled and visible.
    if (!native_enabled(button) || !button.visible()) return;
    // Focus moves before the click, so a click handler already finds the button focused.
    button.form().set_focus(&button);
    application_->click_button(button);
}

void HeadlessWidgetSet::click_message(Button& button) { application_->click_button(button); }

bool HeadlessWidgetSet::press_alt(Form&, std::uint32_t character) {
    // The system sends it to the focused control, or to the window while no
    // control has the focus (a control loses it as it is disabled); the Win32
    // backend hands it on from each of them alike.
    return application_->keyboard().accelerator(character);
}

void HeadlessWidgetSet::key_down(Form& form, Key key, ShiftState shift) {
    application_->keyboard().key_down(form.focused(), key, shift);
}

void HeadlessWidgetSet::key_up(Form& form, Key key, ShiftState shift) {
    application_->keyboard().key_up(form.focused(), key, shift);
}

// The focused control is looked up again for the release. If the press moves the focus, as Tab
// does, the release goes to the newly focused control, and Enter acts only if it is released on
// the control where it was pressed.
void HeadlessWidgetSet::press_key(Form& form, Key key, ShiftState shift) {
    key_down(form, key, shift);
    key_up(form, key, shift);
}

bool HeadlessWidgetSet::type(Control& control, const std::string& text) {
    auto* memo = dynamic_cast<Memo*>(&control);
    if (memo && memo->read_only()) return false;
    // Adds at the end and sets the whole text again: typing c into ab sets abc.
    control.set_text(control.text() + text);
    return true;
}

}  // namespace tk::headless
