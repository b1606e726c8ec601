#include "headless_widget_set.h"

#include "../application.h"
#include "../button.h"
#include "../form.h"
#include "../memo.h"

namespace tk::headless {
namespace {

class MemoryControlPeer : public ControlPeer {
public:
    MemoryControlPeer(Control& control, std::string text) : control_(control), text_(std::move(text)) {}
    std::string text() const override { return text_; }
    const std::string& textRef() const { return text_; }
    void setText(const std::string& text) override {
        text_ = text;
        control_.changed();
    }
    void appendText(const std::string& text) override {
        text_ += text;
        control_.changed();
    }
    void setEnabled(bool) override {}
    void setFocus() override { control_.form().focusChanged(&control_); }

private:
    Control& control_;
    std::string text_;
};

class MemoryFormPeer : public FormPeer {
public:
    explicit MemoryFormPeer(Form& form) : form_(form) {}
    void show() override { form_.activated(); }

private:
    Form& form_;
};

}  // namespace

const std::string& HeadlessWidgetSet::textOf(const Control& control) {
    static const std::string none;
    auto* peer = dynamic_cast<const MemoryControlPeer*>(control.peer());
    return peer ? peer->textRef() : none;
}

void HeadlessWidgetSet::initialize(const std::string& iconResource) {
    iconLoaded_ = resources_.count(iconResource) != 0;
}

std::optional<std::string> HeadlessWidgetSet::findResource(const std::string& name) const {
    auto it = resources_.find(name);
    if (it == resources_.end()) return std::nullopt;
    return it->second;
}

void HeadlessWidgetSet::createFormWindow(Form& form, Application& application) {
    application_ = &application;
    for (const auto& control : form.controls())
        control->attachPeer(std::make_unique<MemoryControlPeer>(*control, control->text()));
    form.attachPeer(std::make_unique<MemoryFormPeer>(form));
}

int HeadlessWidgetSet::messageBox(const std::string& caption, const std::string& text, DialogType type,
                                  DialogButtons buttons) {
    dialogs_.push_back(RecordedDialog{caption, text, type, buttons});
    if (answers_.empty()) return mrOk;
    int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

void HeadlessWidgetSet::click(Button& button) {
    if (!button.takesClicks()) return;
    button.form().setFocus(&button);
    application_->clickButton(button);
}

void HeadlessWidgetSet::clickMessage(Button& button) { application_->clickButton(button); }

bool HeadlessWidgetSet::pressAlt(Form&, char character) { return application_->keyboard().accelerator(character); }

void HeadlessWidgetSet::keyDown(Form& form, Key key, ShiftState shift) {
    application_->keyboard().keyDown(form.focused(), key, shift);
}

void HeadlessWidgetSet::keyUp(Form& form, Key key, ShiftState shift) {
    application_->keyboard().keyUp(form.focused(), key, shift);
}

void HeadlessWidgetSet::pressKey(Form& form, Key key, ShiftState shift) {
    keyDown(form, key, shift);
    keyUp(form, key, shift);
}

bool HeadlessWidgetSet::type(Control& control, const std::string& text) {
    auto* memo = dynamic_cast<Memo*>(&control);
    if (memo && memo->readOnly()) return false;
    control.setText(control.text() + text);
    return true;
}

}  // namespace tk::headless
