// What the toolkit needs of a platform: resources, native windows, the
// message loop and the error dialog. win32/ implements it over native
// controls; headless/ in memory for tests.
#pragma once

#include <optional>
#include <string>

namespace tk {

class Application;
class Form;

// The buttons of the program's one kind of dialog, the error box.
enum class DialogButtons { OK, OKCancel };

// Results of a modal dialog.
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

class WidgetSet {
public:
    virtual ~WidgetSet() = default;
    // Prepares the platform and loads the application icon of that resource name.
    virtual void initialize(const std::string& icon_resource) = 0;
    virtual std::optional<std::string> find_resource(const std::string& name) const = 0;
    // Creates the native window and controls and attaches them as peers; what
    // the window receives goes to `application`.
    virtual void create_form_window(Form& form, Application& application) = 0;
    // Processes messages until terminate() was called.
    virtual void run_message_loop() = 0;
    virtual void terminate() = 0;
    // A modal error box (the error icon); returns mrOk or mrCancel (closing it counts as Cancel
    // where there is a Cancel button, else as OK). The window shows its
    // controls' enabled states first.
    virtual int error_box(const std::string& caption, const std::string& text, DialogButtons buttons) = 0;
    // The program file's name without its extension.
    virtual std::string program_name() const = 0;
    // Ends the program at once with this exit code.
    virtual void halt(int exit_code) = 0;
};

}  // namespace tk
