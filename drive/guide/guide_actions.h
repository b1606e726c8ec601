// The operator's actions that the guide words (tools/guide_source.py has the
// same list), performed on a running station the way the words say: "click"
// is a mouse click, "press Enter" the Enter key, "type" the keyboard; and the
// claims a guide step makes about what the window then shows.
#pragma once

#include "station.h"

#include <string>

namespace guide {

// Performs one action; throws std::runtime_error for an action it does not
// know or cannot do. "start progtool.exe" is the scene's to do, not this.
void perform(e2e::Station& st, const std::string& action);

// Checks one claim against the window, its log and its dialogs; returns what
// the window shows instead, or an empty text when the claim holds. `added` is
// measured from `lines_before`, the message list's length before the actions.
std::string check(e2e::Station& st, const std::string& key, const std::string& value, size_t lines_before);

}  // namespace guide
