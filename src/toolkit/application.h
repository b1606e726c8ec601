// The application object: creates and loads the program's one window, runs
// the message loop, runs every event handler, and is where every error that
// escapes one ends up.
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "control.h"
#include "form.h"
#include "keyboard.h"

namespace tk {

class Button;
class WidgetSet;

// When on, a form class can only be created if its description is among the resources.
extern bool RequireDerivedFormResource;

class Application {
public:
    explicit Application(WidgetSet& widget_set) : widget_set_(widget_set) {}
    ~Application() = default;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    void Initialize();

    // Creates the main form from its description and stores it in `reference`.
    template <class F>
    void CreateForm(F*& reference) {
        auto form = std::make_unique<F>(widget_set_);
        F& created = *form;
        adopt(std::move(form));
        reference = &created;
    }

    // Shows the main form and processes messages until Terminate.
    void Run();
    void Terminate();
    Form* MainForm() const { return form_.get(); }
    // The main form's keyboard rules; clicks they make go through click_button.
    KeyboardHandler& keyboard() { return *keyboard_; }

    // Runs an event handler; an error escaping it goes to HandleException.
    // Once the outermost one is done, the window shows the enabled states.
    void run_event(const NotifyEvent& handler, Control* sender);
    // A click from any source, run as an event (the button refuses it while disabled or hidden).
    void click_button(Button& button);
    void HandleException(const std::exception& error);

    // The program file's name without extension (no title is ever set).
    std::string Title() const;

private:
    // Loads the form's description, then creates its window.
    void adopt(std::unique_ptr<Form> form);
    void load(Form& form);

    WidgetSet& widget_set_;
    std::unique_ptr<Form> form_;
    std::unique_ptr<KeyboardHandler> keyboard_;
    int event_depth_ = 0;  // events run inside events (a text change, say)
    bool terminated_ = false;
};

// The text of the standard error dialog for an error message.
std::string exception_dialog_text(std::string message);

}  // namespace tk
