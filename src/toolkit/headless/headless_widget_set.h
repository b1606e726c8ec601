// A widget set in memory, for native tests: controls hold their text in
// memory, message boxes are recorded and answered from a script, and input is
// fed through the same keyboard and click paths the Win32 backend uses.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../keyboard.h"
#include "../widget_set.h"

namespace tk {

class Button;
class Control;

namespace headless {

struct RecordedDialog {
    std::string caption;
    std::string text;
    DialogButtons buttons;
};

class HeadlessWidgetSet : public WidgetSet {
public:
    // Resources the program would carry.
    void set_resource(const std::string& name, const std::string& content) { resources_[name] = content; }
    void set_program_name(const std::string& name) { program_name_ = name; }
    // The answers of the next message boxes, in order; mrOk once they run out.
    void answer_dialogs(std::deque<int> answers) { answers_ = std::move(answers); }

    const std::vector<RecordedDialog>& dialogs() const { return dialogs_; }
    // A control's text as held in memory, without a copy (for long message lists).
    static const std::string& text_of(const Control& control);
    void clear_dialogs() { dialogs_.clear(); }
    std::optional<int> halted_with() const { return halt_code_; }
    bool loop_terminated() const { return terminated_; }
    // What the native control shows, which the toolkit hands over after each
    // event: its enabled state and the default frame.
    static bool native_enabled(const Control& control);
    static bool shows_default_frame(const Control& control);
    bool icon_loaded() const { return icon_loaded_; }

    // Input as an operator gives it.
    void click(Button& button);                      // a mouse click: focus, then the click
    // A click that comes as a message, as another program sends it (a click
    // message to the button, or the button's click notification to the
    // window): it reaches the button whatever the button's state.
    void click_message(Button& button);
    // Alt and a character key where the focus is, as the system delivers it:
    // the character whole (a UTF-16 unit); whether a button took it.
    bool press_alt(Form& form, std::uint32_t character);
    void press_key(Form& form, Key key, ShiftState shift = {});  // down and up on the focused control
    void key_down(Form& form, Key key, ShiftState shift = {});
    void key_up(Form& form, Key key, ShiftState shift = {});
    // Typing into a control; a read-only box keeps its text. Returns whether it changed.
    bool type(Control& control, const std::string& text);

    // WidgetSet
    void initialize(const std::string& icon_resource) override;
    std::optional<std::string> find_resource(const std::string& name) const override;
    void create_form_window(Form& form, Application& application) override;
    void run_message_loop() override {}
    void terminate() override { terminated_ = true; }
    int error_box(const std::string& caption, const std::string& text, DialogButtons buttons) override;
    std::string program_name() const override { return program_name_; }
    void halt(int exit_code) override { halt_code_ = exit_code; }

private:
    Application* application_ = nullptr;  // the one whose window was created last
    std::map<std::string, std::string> resources_;
    std::string program_name_ = "progtool";
    std::deque<int> answers_;
    std::vector<RecordedDialog> dialogs_;
    std::optional<int> halt_code_;
    bool terminated_ = false;
    bool icon_loaded_ = false;
};

}  // namespace headless
}  // namespace tk
