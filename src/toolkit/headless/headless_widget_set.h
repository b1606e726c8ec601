// A widget set in memory, for native tests: controls hold their text in
// memory, message boxes are recorded and answered from a script, and input is
// fed through the same keyboard and click paths the Win32 backend uses.
#pragma once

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
    DialogType type;
    DialogButtons buttons;
};

class HeadlessWidgetSet : public WidgetSet {
public:
    // Resources the program would carry.
    void setResource(const std::string& name, const std::string& content) { resources_[name] = content; }
    void setProgramName(const std::string& name) { programName_ = name; }
    // The answers of the next message boxes, in order; mrOk once they run out.
    void answerDialogs(std::deque<int> answers) { answers_ = std::move(answers); }

    const std::vector<RecordedDialog>& dialogs() const { return dialogs_; }
    // A control's text as held in memory, without a copy (for long message lists).
    static const std::string& textOf(const Control& control);
    void clearDialogs() { dialogs_.clear(); }
    std::optional<int> haltedWith() const { return haltCode_; }
    bool loopTerminated() const { return terminated_; }
    bool iconLoaded() const { return iconLoaded_; }

    // Input as an operator gives it.
    void click(Button& button);                      // a mouse click: focus, then the click
    // A click that comes as a message, as another program sends it (a click
    // message to the button, or the button's click notification to the
    // window): it reaches the button whatever the button's state.
    void clickMessage(Button& button);
    // Alt and a character key on the focused control; whether a button took it.
    bool pressAlt(Form& form, char character);
    void pressKey(Form& form, Key key, ShiftState shift = {});  // down and up on the focused control
    void keyDown(Form& form, Key key, ShiftState shift = {});
    void keyUp(Form& form, Key key, ShiftState shift = {});
    // Typing into a control; a read-only box keeps its text. Returns whether it changed.
    bool type(Control& control, const std::string& text);

    // WidgetSet
    void initialize(const std::string& iconResource) override;
    std::optional<std::string> findResource(const std::string& name) const override;
    void createFormWindow(Form& form, Application& application) override;
    void runMessageLoop() override {}
    void terminate() override { terminated_ = true; }
    int messageBox(const std::string& caption, const std::string& text, DialogType type,
                   DialogButtons buttons) override;
    std::string programName() const override { return programName_; }
    void halt(int exitCode) override { haltCode_ = exitCode; }

private:
    Application* application_ = nullptr;  // the one whose window was created last
    std::map<std::string, std::string> resources_;
    std::string programName_ = "progtool";
    std::deque<int> answers_;
    std::vector<RecordedDialog> dialogs_;
    std::optional<int> haltCode_;
    bool terminated_ = false;
    bool iconLoaded_ = false;
};

}  // namespace headless
}  // namespace tk
