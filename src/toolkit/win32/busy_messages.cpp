#include "busy_messages.h"

#include "../form.h"

namespace tk::win32 {
namespace {

enum class WhileBusy { Acts, HeldBack, Dropped };

// A system command that runs a loop of its own, reading the live mouse or
// keyboard until a click or a key ends it: moving, sizing, the system menu,
// a scroll bar's tracking.
bool loop_command(WPARAM command) {
    switch (command & 0xFFF0) {
    case SC_MOVE:
    case SC_SIZE:
    case SC_MOUSEMENU:
    case SC_KEYMENU:
    case SC_HSCROLL:
    case SC_VSCROLL: return true;
    default: return false;
    }
}

// Held back: what clicks, types or closes; it acts after the work as it
// would have before it. Dropped: what opens a menu or starts a loop that
// follows the mouse (the system's handling of a right button or a press on
// the title bar, icon, frame or a title-bar button). Inside the work the
// loop would hold it until the menu closed or the mouse came up; after it,
// the press it followed is long over: a menu would open out of nowhere, and
// a move loop would take the station's input until the next click (under
// Wine a Close posted meanwhile did not close the station).
WhileBusy while_busy(UINT message, WPARAM wparam) {
    switch (message) {
    case WM_CONTEXTMENU:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN: return WhileBusy::Dropped;
    case WM_SYSCOMMAND: return loop_command(wparam) ? WhileBusy::Dropped : WhileBusy::HeldBack;
    case WM_COMMAND:
    case WM_CLOSE:
    case BM_CLICK:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: return WhileBusy::HeldBack;
    default: return WhileBusy::Acts;
    }
}

}  // namespace

// While the form is busy, its thread answers what other programs send (the
// session's end must have an answer within 5 s). Such a message that would
// start something, or one it leads to inside our windows (the system's
// handling of a sent message may send the window another), does not act
// then: no handler or loop starts inside another, and the sender has its
// answer at once. The station's own messages during a run are not sent from
// another thread and pass as ever.
bool kept_from_busy_form(const Form& form, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (form.busy_reason().empty() || !InSendMessage()) return false;
    switch (while_busy(message, wparam)) {
    case WhileBusy::Acts: return false;
    case WhileBusy::Dropped: return true;
    case WhileBusy::HeldBack:
        // Only a queue at its limit of 10,000 messages refuses it, which would lose a posted one alike.
        PostMessageW(hwnd, message, wparam, lparam);
        return true;
    }
    return false;
}

}  // namespace tk::win32
