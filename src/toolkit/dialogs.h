// Modal message dialogs of the toolkit.
#pragma once

#include <string>

#include "widget_set.h"

namespace tk {

// Shows `message` in a modal dialog of the given type with the toolkit's caption
// for that type ("Error" for errors) and its icon; returns mrOk or mrCancel.
int MessageDlg(const std::string& message, DialogType type, DialogButtons buttons);

}  // namespace tk
