// The messages other programs send with a pointer to their data: the data
// built from the message's fields, sent and waited for.
#pragma once

#include "message.h"

namespace window_fuzz {

// Sends `m` (Action::SendWithData) to `target`, waiting up to `timeout_ms`;
// false if it was not answered in time.
bool send_with_data(HWND target, const Message& m, DWORD timeout_ms);

}  // namespace window_fuzz
