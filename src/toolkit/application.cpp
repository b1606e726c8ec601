#include "application.h"

#include <cctype>

#include "button.h"
#include "exceptions.h"
#include "form_loader.h"
#include "widget_set.h"

namespace tk {

bool RequireDerivedFormResource = false;

void Application::Initialize() { widget_set_.initialize("MAINICON"); }

// Without a resource the form stays as constructed, with no controls and no error, unless
// RequireDerivedFormResource is set.
void Application::load(Form& form) {
    std::string resource_name = form.class_name();
    for (char& c : resource_name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::optional<std::string> description = widget_set_.find_resource(resource_name);
    if (!description) {
        if (RequireDerivedFormResource)
            throw EResNotFound(std::string("Form resource ") + form.class_name() +
                               " not found. For resourceless forms CreateNew constructor must be used."
                               " See the global variable RequireDerivedFormResource.");
        return;
    }
    load_form_description(form, *description);
}

// The description is loaded first because the window is built from the controls it creates. If
// that fails, CreateForm never stores its reference, so no pointer to the destroyed form is left
// there.
void Application::adopt(std::unique_ptr<Form> form) {
    load(*form);
    form->on_close = [this] { Terminate(); };
    keyboard_ = std::make_unique<KeyboardHandler>(*form, [this](Button& button) { click_button(button); });
    form_ = std::move(form);
    try {
        widget_set_.create_form_window(*form_, *this);
    } catch (...) {
        form_.reset();
        keyboard_.reset();
        throw;
    }
}

void Application::Run() {
    if (!form_) return;
    if (form_->peer()) form_->peer()->show();
    if (!terminated_) widget_set_.run_message_loop();
}

void Application::Terminate() {
    if (terminated_) return;
    terminated_ = true;
    widget_set_.terminate();
}

void Application::run_event(const NotifyEvent& handler, Control* sender) {
    if (!handler) return;
    ++event_depth_;
    try {
        handler(sender);
    } catch (const std::exception& error) {
        HandleException(error);
    }
    if (--event_depth_ == 0 && form_) form_->show_progress();
}

void Application::click_button(Button& button) {
    run_event([&button](Control*) { button.click(); }, &button);
}

void Application::HandleException(const std::exception& error) {
    if (dynamic_cast<const EAbort*>(&error)) return;
    int answer = widget_set_.error_box(Title(), exception_dialog_text(error.what()), DialogButtons::OKCancel);
    if (answer != mrOk) widget_set_.halt(0);
}

std::string Application::Title() const { return widget_set_.program_name(); }

std::string exception_dialog_text(std::string message) {
    if (!message.empty() && message.back() != '.') message += '.';
    return message + "\r\n\r\n" + "Press OK to ignore and risk data corruption." + "\r\n" +
           "Press Cancel to kill the program.";
}

}  // namespace tk
