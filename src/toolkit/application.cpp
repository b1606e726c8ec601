#include "application.h"

#include "exceptions.h"
#include "widget_set.h"

namespace tk {
namespace {
Application* theApplication = nullptr;
}

Application::Application(WidgetSet& widgetSet) : widgetSet_(widgetSet) { theApplication = this; }

Application::~Application() {
    forms_.clear();
    if (theApplication == this) theApplication = nullptr;
}

Application* Application::instance() { return theApplication; }

void Application::Initialize() { widgetSet_.initialize("MAINICON"); }

void Application::createWindow(Form& form) { widgetSet_.createFormWindow(form); }

void Application::adopt(std::unique_ptr<Form> form) {
    if (!mainForm_) mainForm_ = form.get();
    forms_.push_back(std::move(form));
}

void Application::Run() {
    if (!mainForm_) return;
    if (mainForm_->peer()) mainForm_->peer()->show();
    if (!terminated_) widgetSet_.runMessageLoop();
}

void Application::Terminate() {
    if (terminated_) return;
    terminated_ = true;
    widgetSet_.terminate();
}

void Application::RunEvent(const NotifyEvent& handler, Control* sender) {
    if (!handler) return;
    try {
        handler(sender);
    } catch (const std::exception& error) {
        HandleException(error);
    }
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
