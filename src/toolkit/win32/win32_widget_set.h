// The toolkit over native Win32 controls (BUTTON, EDIT, STATIC) and the
// system's message boxes, with ANSI texts.
#pragma once

#include <windows.h>

#include "../widget_set.h"

namespace tk::win32 {

class Win32WidgetSet : public WidgetSet {
public:
    void initialize(const std::string& iconResource) override;
    std::optional<std::string> findResource(const std::string& name) const override;
    void createFormWindow(Form& form, Application& application) override;
    void runMessageLoop() override;
    void terminate() override;
    int messageBox(const std::string& caption, const std::string& text, DialogType type,
                   DialogButtons buttons) override;
    std::string programName() const override;
    void halt(int exitCode) override;

private:
    Form* mainForm_ = nullptr;
    HWND mainWindow_ = nullptr;  // owns the dialogs once it exists
};

}  // namespace tk::win32
