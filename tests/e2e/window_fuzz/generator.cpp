#include "generator.h"

#include "driver_failures.h"

namespace window_fuzz {

namespace {

Message make(Action action, Target target, UINT msg = 0) {
    Message m;
    m.action = action;
    m.target = target;
    m.msg = msg;
    return m;
}

// Characters a keyboard in the line's countries types: Latin letters, digits,
// control characters, and national letters among them four whose UTF-16 code
// ends in the byte of 'C' (Cyrillic, Arabic, Thai, Romanian).
const wchar_t kCharacters[] = {L'a', L'c', L'C', L'i', L'I', L'p', L'z', L'Z', L'0', L'7', L'9', L'-', L'\r',
                               L'\t', 0x1B, 0x08, L'\n', 0x0443, 0x0643, 0x0E43, 0x0163, 0x0423, 0x0663, 0x0E63,
                               0x00E4, 0x00DF, 0x0416, 0x0430, 0x05D0, 0x3042, 0x4E2D, 0xFF43, 0x0143, 0x0163};

// Keys that open a menu (the system menu: Alt, F10, Alt+Space; the edit boxes'
// context menu: Apps) are left out: Close is a fair choice in the system menu,
// and a menu open takes the keys that follow.
bool opens_a_menu(UINT vk, bool system) {
    return vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU || vk == VK_F10 || vk == VK_APPS ||
           (system && vk == VK_SPACE);
}

const UINT kKeys[] = {VK_RETURN, VK_RETURN, VK_SPACE, VK_TAB, VK_TAB, VK_ESCAPE, VK_LEFT,  VK_RIGHT, VK_UP,
                      VK_DOWN,   VK_HOME,   VK_END,   VK_DELETE, VK_BACK, VK_SHIFT, VK_CONTROL, 'C', 'I',
                      'P',       'A',       '0',      '9',      VK_F1,   VK_F4,    VK_F5,  VK_PRIOR, VK_NEXT};

const wchar_t* const kTexts[] = {L"",           L"289",        L"0x121",      L"-1",          L"0",
                                 L"4294967295", L"2147483648", L"-2147483649", L"  289 ",      L"12a",
                                 L"\x0443\x0643\x0E43\x0163", L"ソフト書込", L"$121", L"0289", L"+289"};

const WORD kCommandCodes[] = {BN_CLICKED, BN_CLICKED, BN_CLICKED, 1, 2, 3, 4, 5, 6, 7,
                              EN_SETFOCUS, EN_KILLFOCUS, EN_CHANGE, EN_CHANGE, EN_UPDATE, EN_MAXTEXT, 0xFFFF};

const wchar_t* const kSettingNames[] = {L"", L"intl", L"Environment", L"WindowMetrics", L"ImmersiveColorSet",
                                        L"Policy"};

std::string status_line_count(std::mt19937_64& random) {
    return std::to_string(1 + random() % 12);
}

}  // namespace

std::string Generator::scenario() {
    std::string s;
    if (chance(15)) s += "device loc=0x111 type=5 serial=\"A5000001\"\n";  // another type first
    if (!chance(5)) s += "device loc=0x121 serial=\"FT000001\" replace_after_programming" + late_adapter() + "\n";
    const char* const kCalls[] = {"FT_CreateDeviceInfoList", "FT_GetDeviceInfoList", "FT_OpenEx", "FT_EEPROM_Read",
                                  "FT_EEPROM_Program", "FT_CyclePort", "FT_Close"};
    for (int n = below(4); n > 0; --n) {
        const std::string call = pick(kCalls);
        const bool list_call = call.rfind("FT_CreateDevice", 0) == 0 || call.rfind("FT_GetDevice", 0) == 0;
        s += "fail " + call + " status=" + std::to_string(pick(driver_failures::kStatuses));
        s += chance(5) && !list_call ? std::string(" every") : " call=" + status_line_count(random_);
        if (list_call && chance(50)) s += " count=" + std::to_string(below(3));
        s += "\n";
    }
    return s;
}

// Off the bus after its power cycle for a while, as on a line PC that first
// installs the adapter it takes for a new one: in 40% of starts, for up to a
// second past the station's deadline (2 s of waiting, then 10 s of asking),
// or never back.
std::string Generator::late_adapter() {
    if (!chance(40)) return {};
    if (chance(15)) return " never_back";
    return " off_bus_ms=" + std::to_string(below(13001));
}

Message Generator::next(const Layout& layout, Target focused) {
    // Weights: what arrives most often from keyboards, mice and other programs.
    const int roll = below(100);
    if (roll < 14) return command();
    if (roll < 20) {
        Message m = make(Action::Post, station_window(), BM_CLICK);
        m.may_close = m.target == Target::control("Close");
        return m;
    }
    if (roll < 36) return key(focused);
    if (roll < 50) return character(focused);
    if (roll < 56) return set_text();
    if (roll < 66) return click(layout);
    if (roll < 71) return focus_change();
    if (roll < 76) return paint();
    if (roll < 80) return resize();
    if (roll < 84) return ctlcolor();
    if (roll < 88) return other_program();
    // INIT and Program as the operator clicks them; a Program run takes
    // two seconds, so it comes rarely.
    if (roll < 97) return make(Action::Post, Target::control("INIT"), BM_CLICK);
    return make(Action::Post, Target::control("Program"), BM_CLICK);
}

Message Generator::in_wait() {
    const int roll = below(100);
    if (roll < 55) return other_program();
    if (roll < 80) return set_text();
    if (roll < 86) return paint();
    if (roll < 92) return resize();
    if (roll < 96) return ctlcolor();
    return make(Action::Foreground, Target::window());
}

Message Generator::command() {
    Message m = make(Action::Post, chance(85) ? Target::window() : station_window(), WM_COMMAND);
    m.sender = any_target();
    const WORD code = pick(kCommandCodes);
    const WORD id = chance(30) ? static_cast<WORD>(below(0x10000)) : static_cast<WORD>(below(4));
    m.wparam = MAKEWPARAM(id, code);
    m.may_close = *m.sender == Target::control("Close") && code == BN_CLICKED;
    return m;
}

Message Generator::key(Target focused) {
    const UINT kMessages[] = {WM_KEYDOWN, WM_KEYDOWN, WM_KEYUP, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP};
    Message m = make(Action::Post, chance(75) ? focused : station_window(), pick(kMessages));
    const bool system = m.msg == WM_SYSKEYDOWN || m.msg == WM_SYSKEYUP;
    UINT vk = chance(70) ? pick(kKeys) : static_cast<UINT>(1 + below(254));
    if (opens_a_menu(vk, system)) vk = VK_RETURN;
    m.wparam = vk;
    // The lparam a keyboard gives: repeat count 1, the scan code, and on a
    // release the previous-state and transition bits; Alt down for the
    // system keys.
    m.lparam = 1 | static_cast<std::uint64_t>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC) & 0xFF) << 16;
    if (system) m.lparam |= 1u << 29;
    if (m.msg == WM_KEYUP || m.msg == WM_SYSKEYUP) m.lparam |= 3u << 30;
    m.may_close = (m.target == Target::control("Close") && (vk == VK_RETURN || vk == VK_SPACE)) ||
                  (system && (vk == 'C' || vk == VK_F4));
    return m;
}

// Whether a system character is Alt+C as the window gets it: a posted one
// reaches the program's ANSI message loop in the code page, where the system
// maps some letters to c (fullwidth c, c with accents); a sent one arrives as
// it is.
bool is_alt_c(wchar_t c, bool posted) {
    if (c == L'c' || c == L'C') return true;
    if (!posted) return false;
    char narrow[8] = {};
    const int n = WideCharToMultiByte(CP_ACP, 0, &c, 1, narrow, sizeof narrow, nullptr, nullptr);
    return n == 1 && (narrow[0] == 'c' || narrow[0] == 'C');
}

Message Generator::character(Target focused) {
    // Posted as a keyboard's come, or sent as another program may send them
    // (then the window procedure gets the UTF-16 code itself).
    Message m = make(chance(50) ? Action::Post : Action::Send, chance(75) ? focused : station_window(),
                     chance(30) ? UINT{WM_SYSCHAR} : UINT{WM_CHAR});
    wchar_t c = chance(85) ? pick(kCharacters) : static_cast<wchar_t>(1 + below(0xFFFF));
    if (m.msg == WM_SYSCHAR && c == L' ') c = L'x';
    m.wparam = c;
    m.lparam = 1;
    if (m.msg == WM_SYSCHAR) m.lparam |= 1u << 29;
    m.may_close = m.msg == WM_SYSCHAR && is_alt_c(c, m.action == Action::Post);
    return m;
}

Message Generator::set_text() {
    // Mostly the location box, as a program that types into it would; now and
    // then the message list.
    const Target target = below(8) < 7 ? Target::control("LocEdit") : Target::control("Memo1");
    Message m = make(Action::SetText, target, WM_SETTEXT);
    if (chance(70)) {
        m.text = pick(kTexts);
    } else {
        const int length = chance(10) ? 300 : below(12);
        for (int i = 0; i < length; ++i) m.text += chance(60) ? static_cast<wchar_t>(L'0' + below(10)) : pick(kCharacters);
    }
    return m;
}

Message Generator::click(const Layout& layout) {
    Message m = make(Action::Click, Target::window(), WM_LBUTTONDOWN);
    // Most clicks on a control, some anywhere in and around the window.
    POINT p{below(layout.client.cx + 40) - 20, below(layout.client.cy + 40) - 20};
    if (!layout.controls.empty() && chance(70)) {
        const RECT& r = layout.controls[below(static_cast<int>(layout.controls.size()))].second;
        p = {r.left + below(r.right - r.left + 1), r.top + below(r.bottom - r.top + 1)};
    }
    m.x = p.x;
    m.y = p.y;
    for (const auto& [target, r] : layout.controls)
        if (PtInRect(&r, p)) {
            m.target = target;
            m.x = p.x - r.left;
            m.y = p.y - r.top;
        }
    m.may_close = m.target == Target::control("Close");
    return m;
}

Message Generator::focus_change() {
    switch (below(3)) {
    case 0: {
        Message m = make(Action::Post, station_window(), chance(50) ? WM_SETFOCUS : WM_KILLFOCUS);
        m.wparam = 0;
        m.sender = any_target();  // the window that lost (or gets) the focus, as wparam
        return m;
    }
    case 1: {
        Message m = make(Action::Post, Target::window(), WM_ACTIVATE);
        m.wparam = static_cast<std::uint64_t>(below(3));  // WA_INACTIVE, WA_ACTIVE, WA_CLICKACTIVE
        m.sender = any_target();
        return m;
    }
    default:
        return make(Action::Foreground, Target::window());
    }
}

Message Generator::paint() {
    if (chance(50)) return make(Action::Redraw, station_window());
    return make(Action::Post, station_window(), chance(50) ? static_cast<UINT>(WM_PAINT) : static_cast<UINT>(WM_NCPAINT));
}

Message Generator::resize() {
    const int kSizes[] = {0, 1, 40, 200, 320, 500, 800, 1280, 4000};
    switch (below(3)) {
    case 0: {
        Message m = make(Action::Resize, Target::window());
        m.x = pick(kSizes);
        m.y = pick(kSizes);
        return m;
    }
    case 1: {
        const int kCommands[] = {SW_MINIMIZE, SW_MAXIMIZE, SW_RESTORE, SW_SHOWNORMAL, SW_SHOWNA, SW_HIDE, SW_SHOW};
        Message m = make(Action::Show, Target::window());
        m.x = pick(kCommands);
        return m;
    }
    default: {
        Message m = make(Action::Post, Target::window(), WM_SIZE);
        m.wparam = static_cast<std::uint64_t>(below(5));
        m.lparam = MAKELPARAM(pick(kSizes), pick(kSizes));
        return m;
    }
    }
}

Message Generator::ctlcolor() {
    const UINT kMessages[] = {WM_CTLCOLORSTATIC, WM_CTLCOLOREDIT, WM_CTLCOLORBTN};
    Message m = make(Action::Post, Target::window(), pick(kMessages));
    m.sender = any_target();  // the control asking; the device context stays 0
    return m;
}

// What other programs and the system send a window on a line PC, each
// answered while a run waits for its adapter: a text read, data copied, the
// session's end asked and told, power, setting, display and DPI changes.
Message Generator::other_program() {
    Message m = make(Action::Send, Target::window());
    switch (below(8)) {
    case 0:
        m.action = Action::SendWithData;
        m.target = station_window();
        m.msg = WM_GETTEXT;
        m.wparam = static_cast<std::uint64_t>(pick({0, 1, 8, 260, 4096}));
        break;
    case 1:
        m.action = Action::SendWithData;
        m.msg = WM_COPYDATA;
        m.lparam = static_cast<std::uint64_t>(below(4));  // its dwData
        for (int n = below(20); n > 0; --n) m.text += pick(kCharacters);
        break;
    case 2:
        m.msg = WM_QUERYENDSESSION;
        m.lparam = pick({0u, static_cast<unsigned>(ENDSESSION_CLOSEAPP), static_cast<unsigned>(ENDSESSION_LOGOFF)});
        break;
    case 3:
        m.msg = WM_ENDSESSION;
        m.wparam = static_cast<std::uint64_t>(below(2));
        m.lparam = pick({0u, static_cast<unsigned>(ENDSESSION_CLOSEAPP), static_cast<unsigned>(ENDSESSION_LOGOFF)});
        break;
    case 4:
        m.msg = WM_POWERBROADCAST;
        m.wparam = pick({PBT_APMSUSPEND, PBT_APMRESUMESUSPEND, PBT_APMRESUMEAUTOMATIC, PBT_APMPOWERSTATUSCHANGE});
        break;
    case 5:
        m.action = Action::SendWithData;
        m.msg = WM_SETTINGCHANGE;
        m.wparam = pick({0u, static_cast<unsigned>(SPI_SETNONCLIENTMETRICS), static_cast<unsigned>(SPI_SETWORKAREA)});
        m.text = pick(kSettingNames);
        break;
    case 6:
        m.msg = WM_DISPLAYCHANGE;
        m.wparam = pick({16u, 32u});
        m.lparam = MAKELPARAM(pick({640, 1024, 1920, 3840}), pick({480, 768, 1080, 2160}));
        break;
    default:
        m.action = Action::SendWithData;
        m.msg = WM_DPICHANGED;
    {
        const WORD dpi = pick<WORD>({96, 120, 144, 192});
        m.wparam = MAKEWPARAM(dpi, dpi);
    }
        m.x = pick({0, 200, 640, 1600});  // the suggested size
        m.y = pick({0, 150, 480, 1200});
        break;
    }
    return m;
}

}  // namespace window_fuzz
