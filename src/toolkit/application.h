// The application object: creates the forms, runs the message loop, and is
// where every error that escapes an event handler ends up.
#pragma once

#include <exception>
#include <memory>
#include <vector>

#include "control.h"
#include "form.h"

namespace tk {

class WidgetSet;

// When on, a form class can only be created if its description is among the resources.
extern bool RequireDerivedFormResource;

class Application {
public:
    explicit Application(WidgetSet& widgetSet);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one application object of the program, while it exists.
    static Application* instance();

    void Initialize();

    // Creates a form from its description and stores it in `reference`; the
    // first form created becomes the main form.
    template <class F>
    void CreateForm(F*& reference) {
        auto form = std::make_unique<F>(*this);
        form->loadFromResource();
        createWindow(*form);
        reference = form.get();
        adopt(std::move(form));
    }

    // Shows the main form and processes messages until Terminate.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }
    Form* MainForm() const { return mainForm_; }

    // Runs an event handler; an error escaping it goes to HandleException.
    void RunEvent(const NotifyEvent& handler, Control* sender);
    void HandleException(const std::exception& error);

    // The program file's name without extension (no title is ever set).
    std::string Title() const;
    WidgetSet& widgetSet() const { return widgetSet_; }

private:
    void createWindow(Form& form);
    void adopt(std::unique_ptr<Form> form);

    WidgetSet& widgetSet_;
    std::vector<std::unique_ptr<Form>> forms_;
    Form* mainForm_ = nullptr;
    bool terminated_ = false;
};

// The text of the standard error dialog for an error message.
std::string exceptionDialogText(std::string message);

}  // namespace tk
