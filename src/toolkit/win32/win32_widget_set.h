// The toolkit over native Win32 controls (BUTTON, EDIT, STATIC) and the
// system's message boxes, with ANSI texts.
#pragma once

#include <windows.h>

#include "../widget_set.h"

namespace tk::win32 {

class Win32WidgetSet : public WidgetSet {
public:
    void initialize(const std::string& icon_resource) override;
    std::optional<std::string> find_resource(const std::string& name) const override;
    void create_form_window(Form& form, Application& application) override;
    void run_message_loop() override;
    void terminate() override;
    int error_box(const std::string& caption, const std::string& text, DialogButtons buttons) override;
    std::string program_name() const override;
    void halt(int exit_code) override;

private:
    Form* main_form_ = nullptr;
    HWND main_window_ = nullptr;  // owns the dialogs once it exists
};

}  // namespace tk::win32
