#include "application.h"

#include <cctype>

#include "button.h"
#include "exceptions.h"
#include "form_loader.h"
#include "widget_set.h"

namespace tk {

bool RequireDerivedFormResource = false;

void Application::Initialize() { widgetSet_.initialize("MAINICON"); }

void Application::load(Form& form) {
    std::string resourceName = form.className();
    for (char& c : resourceName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::optional<std::string> description = widgetSet_.findResource(resourceName);
    if (!description) {
        if (RequireDerivedFormResource)
            throw EResNotFound(std::string("Form resource ") + form.className() +
                               " not found. For resourceless forms CreateNew constructor must be used."
                               " See the global variable RequireDerivedFormResource.");
        return;
    }
    loadFormDescription(form, *description);
}

void Application::adopt(std::unique_ptr<Form> form) {
    load(*form);
    form->onClose = [this] { Terminate(); };
    keyboard_ = std::make_unique<KeyboardHandler>(*form, [this](Button& button) { clickButton(button); });
    form_ = std::move(form);
    try {
        widgetSet_.createFormWindow(*form_, *this);
    } catch (...) {
        form_.reset();
        keyboard_.reset();
        throw;
    }
}

void Application::Run() {
    if (!form_) return;
    if (form_->peer()) form_->peer()->show();
    if (!terminated_) widgetSet_.runMessageLoop();
}

void Application::Terminate() {
    if (terminated_) return;
    terminated_ = true;
    widgetSet_.terminate();
}

void Application::RunEvent(const NotifyEvent& handler, Control* sender) {
    if (!handler) return;
    ++eventDepth_;
    try {
        handler(sender);
    } catch (const std::exception& error) {
        HandleException(error);
    }
    if (--eventDepth_ == 0 && form_) form_->applyEnabledStates();
}

void Application::clickButton(Button& button) {
    RunEvent([&button](Control*) { button.click(); }, &button);
}

void Application::HandleException(const std::exception& error) {
    if (dynamic_cast<const EAbort*>(&error)) return;
    int answer = widgetSet_.messageBox(Title(), exceptionDialogText(error.what()), DialogType::Error,
                                       DialogButtons::OKCancel);
    if (answer != mrOk) widgetSet_.halt(0);
}

std::string Application::Title() const { return widgetSet_.programName(); }

std::string exceptionDialogText(std::string message) {
    if (!message.empty() && message.back() != '.') message += '.';
    return message + "\r\n\r\n" + "Press OK to ignore and risk data corruption." + "\r\n" +
           "Press Cancel to kill the program.";
}

}  // namespace tk
