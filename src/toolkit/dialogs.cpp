/*
 * Shows a modal message by choosing the caption for its type and handing both to the widget set of
 * the application object, whose answer is returned unchanged. Without an application object it
 * throws and shows nothing.
 */
#include "dialogs.h"

#include "application.h"
#include "exceptions.h"

namespace tk {
namespace {

const char* captionFor(DialogType type) {
    switch (type) {
    case DialogType::Error: return "Error";
    case DialogType::Warning: return "Warning";
    case DialogType::Information: return "Information";
    case DialogType::Confirmation: return "Confirmation";
    }
    return "";
}

}  // namespace

int MessageDlg(const std::string& message, DialogType type, DialogButtons buttons) {
    Application* application = Application::instance();
    if (!application) throw Exception("No application object for a message dialog");
    return application->widgetSet().messageBox(captionFor(type), message, type, buttons);
}

}  // namespace tk
