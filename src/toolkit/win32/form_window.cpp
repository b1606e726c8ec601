#include "form_window.h"

#include <commctrl.h>

#include <cstdint>
#include <exception>
#include <string>

#include "../application.h"
#include "../button.h"
#include "busy_messages.h"
#include "exceptions.h"
#include "../form.h"
#include "../labeled_edit.h"
#include "../memo.h"
#include "control_peer.h"

namespace tk::win32 {
namespace {

const char kFormClass[] = "progtool.Form";
HICON close_glyph = nullptr;
// The application whose controls control_proc serves, once the window is
// built; kept here rather than read from a window (the parent of a control
// can be changed by another program).
Application* controls_application = nullptr;

class Win32FormPeer : public FormPeer {
public:
    Win32FormPeer(HWND hwnd, HFONT font) : hwnd_(hwnd), font_(font) {}
    ~Win32FormPeer() override {
        DestroyWindow(hwnd_);
        DeleteObject(font_);
    }
    Win32FormPeer(const Win32FormPeer&) = delete;
    Win32FormPeer& operator=(const Win32FormPeer&) = delete;

    void show() override {
        ShowWindow(hwnd_, SW_SHOWNORMAL);
        UpdateWindow(hwnd_);
    }
    HWND hwnd() const { return hwnd_; }

    // The text Windows shows beside the program while the session's end
    // waits for it. Only the text: the refusal is the answer to the query,
    // which holds the session whether or not the text could be set (Wine
    // does not keep it).
    void give_reason_to_session_end(const std::string& reason) {
        if (reason_given_) return;
        std::wstring wide(reason.size(), L'\0');
        const int size = static_cast<int>(reason.size());
        wide.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, reason.data(), size, wide.data(), size)));
        reason_given_ = ShutdownBlockReasonCreate(hwnd_, wide.c_str()) != 0;
    }
    void busy_ended() override {
        if (reason_given_) ShutdownBlockReasonDestroy(hwnd_);
        reason_given_ = false;
    }

private:
    HWND hwnd_;
    HFONT font_;
    bool reason_given_ = false;
};

Application* application_of(HWND form_window) {
    return reinterpret_cast<Application*>(GetWindowLongPtrA(form_window, GWLP_USERDATA));
}

// The form's own control behind a window handle, looked up in the form's own
// list; null for every other window: the form itself, the label of the
// location box, another program's window, a handle that names nothing.
// Messages carry handles that anyone may send, so no handle is trusted to
// lead to one of our objects.
Control* own_control(const Form& form, HWND hwnd) {
    if (!hwnd) return nullptr;
    for (const auto& control : form.controls()) {
        auto* peer = dynamic_cast<const Win32ControlPeer*>(control->peer());
        if (peer && peer->hwnd() == hwnd) return control.get();
    }
    return nullptr;
}

// Nothing may unwind through the system's window procedures.
template <class Body>
LRESULT guarded(Application& application, Body body) {
    try {
        return body();
    } catch (const std::exception& error) {
        application.HandleException(error);
    }
    return 0;
}

Key key_of(WPARAM virtual_key) {
    switch (virtual_key) {
    case VK_TAB: return Key::Tab;
    case VK_RETURN: return Key::Return;
    case VK_ESCAPE: return Key::Escape;
    default: return Key::Other;
    }
}

Key key_of_char(WPARAM character) {
    switch (character) {
    case '\t': return Key::Tab;
    case '\r': return Key::Return;
    case 0x1B: return Key::Escape;
    default: return Key::Other;
    }
}

ShiftState shift_state() {
    ShiftState state;
    state.shift = GetKeyState(VK_SHIFT) < 0;
    state.ctrl = GetKeyState(VK_CONTROL) < 0;
    state.alt = GetKeyState(VK_MENU) < 0;
    return state;
}

// Alt and a character: a button's accelerator, or nothing. A character
// beyond ASCII must not go on to the ANSI window procedures: the code page's
// best fit turns some into ASCII letters (fullwidth c, c with caron -> "c"),
// and Wine's default handling takes such a letter as a mnemonic of the
// system menu ("&Close"). Only Alt+Space opens that menu from the keyboard.
bool handled_syschar(Application& application, WPARAM character) {
    return application.keyboard().accelerator(static_cast<std::uint32_t>(character)) || character > 0x7F;
}

// The system's procedure behind a control's window: the one that was in
// place when the control was bound, else (the control already gone, its
// window being destroyed) its class's.
WNDPROC system_proc_of(HWND hwnd, const Control* control) {
    auto* peer = control ? dynamic_cast<const Win32ControlPeer*>(control->peer()) : nullptr;
    if (peer && peer->system_proc()) return peer->system_proc();
    return reinterpret_cast<WNDPROC>(GetClassLongPtrW(hwnd, GCLP_WNDPROC));
}

// Every control's window passes its keys and focus changes to the toolkit
// first. Put in front of the system's procedure by hand, not with the common
// controls' SetWindowSubclass: under Wine that looks up its chain in a window
// property on every message, two requests to the server, which made each
// message to a control cost some 0.15 ms (a line appended, a click, a paint).
LRESULT CALLBACK control_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    Application* owner = controls_application;
    Form* form = owner ? owner->MainForm() : nullptr;
    Control* control = form ? own_control(*form, hwnd) : nullptr;
    const WNDPROC system_proc = system_proc_of(hwnd, control);
    if (!control) return CallWindowProcW(system_proc, hwnd, message, wparam, lparam);
    if (kept_from_busy_form(*form, hwnd, message, wparam, lparam)) return 0;
    Application& application = *owner;
    return guarded(application, [&]() -> LRESULT {
        switch (message) {
        case WM_KEYDOWN:
            if (key_of(wparam) != Key::Other &&
                application.keyboard().key_down(control, key_of(wparam), shift_state()))
                return 0;
            break;
        case WM_KEYUP:
            if (key_of(wparam) != Key::Other && application.keyboard().key_up(control, key_of(wparam), shift_state()))
                return 0;
            break;
        case WM_CHAR:
            if (key_of_char(wparam) != Key::Other && KeyboardHandler::key_char(control, key_of_char(wparam))) return 0;
            break;
        case WM_SYSCHAR:
            if (handled_syschar(application, wparam)) return 0;
            break;
        case WM_SETFOCUS:
            control->form().focus_changed(control);
            break;
        default:
            break;
        }
        return CallWindowProcW(system_proc, hwnd, message, wparam, lparam);
    });
}

// The window's own (ANSI) procedure, behind form_keys_proc.
WNDPROC ansi_form_proc = nullptr;

// The window's keys, in a Unicode procedure in front of the ANSI one: a
// character sent or posted to the window itself arrives whole, not through
// the code page; every other message goes on converted, as before. The
// window itself has the focus only while no control can take it.
LRESULT CALLBACK form_keys_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    Application* application = application_of(hwnd);
    if (application && application->MainForm() &&
        kept_from_busy_form(*application->MainForm(), hwnd, message, wparam, lparam))
        return 0;
    if (message == WM_SYSCHAR && application && application->MainForm()) {
        // Also when the click it made ended in an error: the character goes no further.
        bool handled = true;
        guarded(*application, [&]() -> LRESULT {
            handled = handled_syschar(*application, wparam);
            return 0;
        });
        if (handled) return 0;
    }
    return CallWindowProcW(ansi_form_proc, hwnd, message, wparam, lparam);
}

LRESULT CALLBACK form_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    Application* application = application_of(hwnd);
    Form* form = application ? application->MainForm() : nullptr;
    if (!form) return DefWindowProcA(hwnd, message, wparam, lparam);
    return guarded(*application, [&]() -> LRESULT {
        switch (message) {
        case WM_COMMAND: {
            // Notifications from our own controls only, each from its own kind.
            Control* control = own_control(*form, reinterpret_cast<HWND>(lparam));
            if (!control) break;
            if (HIWORD(wparam) == BN_CLICKED && control->is_button()) {
                // Also what another program's click message brings, to a
                // disabled button as well: the button itself refuses it then.
                application->click_button(*static_cast<Button*>(control));
            } else if (HIWORD(wparam) == EN_CHANGE && !control->is_button()) {
                application->run_event([control](Control*) { control->changed(); }, control);
            }
            return 0;
        }
        case WM_CTLCOLORSTATIC: {
            // A read-only edit asks for the dialog colour; the message list keeps the window colour.
            Control* control = own_control(*form, reinterpret_cast<HWND>(lparam));
            if (!dynamic_cast<Memo*>(control)) break;
            HDC dc = reinterpret_cast<HDC>(wparam);
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(dc, GetSysColor(COLOR_WINDOW));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        }
        case WM_ACTIVATE:
            if (LOWORD(wparam) != WA_INACTIVE && !HIWORD(wparam)) {
                form->activated();
                return 0;
            }
            break;
        case WM_SETFOCUS:
            form->activated();
            return 0;
        case WM_CLOSE:
            form->Close();
            return 0;
        case WM_QUERYENDSESSION:
            // Idle, the session may end (the default answer).
            if (form->busy_reason().empty()) break;
            if (auto* peer = dynamic_cast<Win32FormPeer*>(form->peer()))
                peer->give_reason_to_session_end(form->busy_reason());
            return FALSE;
        default:
            break;
        }
        return DefWindowProcA(hwnd, message, wparam, lparam);
    });
}

HFONT create_message_font() {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof(metrics);
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        return CreateFontIndirectA(&metrics.lfMessageFont);
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The one funnel through which every native control is made.
struct CreateArgs {
    const char* window_class = "";
    DWORD style = 0;
    DWORD ex_style = 0;
    Rect rect;
    std::string text;
    HWND parent = nullptr;
    HFONT font = nullptr;
};

HWND create_child(const CreateArgs& args) {
    HWND hwnd = CreateWindowExA(args.ex_style, args.window_class, args.text.c_str(), WS_CHILD | args.style,
                                args.rect.left, args.rect.top, args.rect.width, args.rect.height, args.parent,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!hwnd) throw Exception(std::string("Cannot create a ") + args.window_class + " control");
    SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(args.font), FALSE);
    return hwnd;
}

void bind_control(HWND hwnd, Control& control) {
    auto peer = std::make_unique<Win32ControlPeer>(hwnd);
    Win32ControlPeer& bound = *peer;
    control.attach_peer(std::move(peer));  // first: messages find the control by it
    bound.set_system_proc(reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&control_proc))));
}

DWORD common_style(const Control& control) {
    return WS_TABSTOP | (control.enabled() ? 0 : WS_DISABLED) | (control.visible() ? WS_VISIBLE : 0);
}

void create_memo(Memo& memo, HWND parent, HFONT font) {
    CreateArgs args;
    args.window_class = "EDIT";
    // Automatic vertical scrolling: without it the control refuses text beyond its visible lines.
    args.style = common_style(memo) | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN |
                 (memo.read_only() ? ES_READONLY : 0);
    args.ex_style = WS_EX_CLIENTEDGE;
    args.rect = memo.bounds;
    args.parent = parent;
    args.font = font;
    std::string initial = memo.text();
    HWND hwnd = create_child(args);
    SendMessageA(hwnd, EM_SETLIMITTEXT, 0, 0);  // a whole shift's lines, not 30,000 characters
    SetWindowTextA(hwnd, initial.c_str());
    bind_control(hwnd, memo);
}

void create_button(Button& button, HWND parent, HFONT font) {
    CreateArgs args;
    args.window_class = "BUTTON";
    args.style = common_style(button) | (button.is_default() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    args.rect = button.bounds;
    args.text = button.caption();
    args.parent = parent;
    args.font = font;
    HWND hwnd = create_child(args);
    if (button.has_close_glyph() && close_glyph)
        SendMessageA(hwnd, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(close_glyph));
    bind_control(hwnd, button);
}

void create_labeled_edit(LabeledEdit& edit, HWND parent, HFONT font) {
    CreateArgs label;
    label.window_class = "STATIC";
    label.style = SS_LEFT | SS_NOPREFIX | (edit.visible() ? WS_VISIBLE : 0);
    label.rect = edit.label_bounds();
    label.text = edit.label_caption();
    label.parent = parent;
    label.font = font;
    create_child(label);  // part of the control; takes no focus

    CreateArgs box;
    box.window_class = "EDIT";
    box.style = common_style(edit) | ES_AUTOHSCROLL;
    box.ex_style = WS_EX_CLIENTEDGE;
    box.rect = edit.bounds;
    box.text = edit.text();
    box.parent = parent;
    box.font = font;
    bind_control(create_child(box), edit);
}

}  // namespace

void register_form_window_class(const std::string& icon_resource) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = form_proc;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512) /* IDC_ARROW */);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = kFormClass;
    window_class.hIcon = static_cast<HICON>(LoadImageA(instance, icon_resource.c_str(), IMAGE_ICON,
                                                      GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    window_class.hIconSm = static_cast<HICON>(LoadImageA(instance, icon_resource.c_str(), IMAGE_ICON,
                                                        GetSystemMetrics(SM_CXSMICON),
                                                        GetSystemMetrics(SM_CYSMICON), 0));
    RegisterClassExA(&window_class);
    close_glyph = static_cast<HICON>(LoadImageA(instance, "TOOLBAR_CLOSE", IMAGE_ICON, 16, 16, 0));
}

void create_native_form(Form& form, Application& application) {
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    RECT outer{0, 0, form.bounds.width, form.bounds.height};
    AdjustWindowRectEx(&outer, style, FALSE, 0);
    HWND hwnd = CreateWindowExA(0, kFormClass, form.caption().c_str(), style, form.bounds.left, form.bounds.top,
                                outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    if (!hwnd) throw Exception("Cannot create the window of " + form.name());
    HFONT font = create_message_font();
    form.attach_peer(std::make_unique<Win32FormPeer>(hwnd, font));

    for (Control* control : form.tab_order()) {
        if (auto* memo = dynamic_cast<Memo*>(control)) create_memo(*memo, hwnd, font);
        else if (auto* button = dynamic_cast<Button*>(control)) create_button(*button, hwnd, font);
        else if (auto* edit = dynamic_cast<LabeledEdit*>(control)) create_labeled_edit(*edit, hwnd, font);
    }
    // Bound last, so that no handler runs while the window is still being built.
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&application));
    controls_application = &application;
    ansi_form_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&form_keys_proc)));
}

HWND native_window_of(const Form& form) {
    auto* peer = dynamic_cast<Win32FormPeer*>(form.peer());
    return peer ? peer->hwnd() : nullptr;
}

}  // namespace tk::win32
