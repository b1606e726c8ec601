#include "message.h"

#include "station_controls.h"

#include <cstdio>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace window_fuzz {

namespace {

const char* const kActionNames[] = {"post", "send", "settext", "click", "resize", "show", "redraw", "foreground",
                                    "senddata"};

std::string hex_of(const std::string& bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    // An empty field would vanish between the blanks and shift the ones after it, so "-" holds its
    // place.
    return out.empty() ? "-" : out;
}

// Undoes hex_of: "-" gives an empty string, "4a0d" the two bytes 0x4A 0x0D. An odd length is
// refused, as half a byte is left over.
std::optional<std::string> bytes_of(const std::string& hex) {
    if (hex == "-") return std::string();
    if (hex.size() % 2) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned v = 0;
        if (std::sscanf(hex.substr(i, 2).c_str(), "%2x", &v) != 1) return std::nullopt;
        out += static_cast<char>(v);
    }
    return out;
}

// Low byte first, so U+0443 becomes 43 04 and stands as "4304" in the line.
std::string utf16_bytes(const std::wstring& s) {
    std::string out;
    for (wchar_t c : s) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>((c >> 8) & 0xFF);
    }
    return out;
}

// The casts to unsigned char keep a byte of 0x80 or more from being sign-extended into the other
// half of the code unit.
std::wstring from_utf16_bytes(const std::string& b) {
    std::wstring out;
    for (size_t i = 0; i + 1 < b.size(); i += 2)
        out += static_cast<wchar_t>(static_cast<unsigned char>(b[i]) | static_cast<unsigned char>(b[i + 1]) << 8);
    return out;
}

std::optional<Target> target_of(const std::string& name) {
    for (Target t : all_targets())
        if (name == target_name(t)) return t;
    return std::nullopt;
}

}  // namespace

bool acts_after_a_run(const Message& m) {
    if (m.action == Action::Click) return true;
    if (m.action != Action::Post && m.action != Action::Send) return false;
    return m.msg == WM_COMMAND || m.msg == BM_CLICK || (m.msg >= WM_KEYFIRST && m.msg <= WM_KEYLAST);
}

Target Target::control(std::string_view name) {
    const auto row = e2e::station_control_row(name);
    if (!row) throw std::logic_error("the window fuzzer names a control the station has not: " + std::string(name));
    return {Kind::Control, *row};
}

bool operator==(const Target& a, const Target& b) {
    return a.kind == b.kind && (a.kind != Target::Kind::Control || a.row == b.row);
}

const std::vector<Target>& station_windows() {
    static const std::vector<Target> windows = [] {
        std::vector<Target> v{Target::window()};
        for (std::size_t row = 0; row < e2e::kStationControlCount; ++row) v.push_back({Target::Kind::Control, row});
        return v;
    }();
    return windows;
}

const std::vector<Target>& all_targets() {
    static const std::vector<Target> all = [] {
        std::vector<Target> v = station_windows();
        v.insert(v.end(), {Target::desktop(), Target::nothing(), Target::null()});
        return v;
    }();
    return all;
}

const char* target_name(Target t) {
    switch (t.kind) {
    case Target::Kind::Window: return "Window";
    case Target::Kind::Control: return e2e::kStationControls[t.row].name;
    case Target::Kind::Desktop: return "Desktop";
    case Target::Kind::Nothing: return "Nothing";
    case Target::Kind::Null: return "Null";
    }
    return "?";
}

std::string message_name(UINT msg) {
    switch (msg) {
    case WM_COMMAND: return "WM_COMMAND";
    case BM_CLICK: return "BM_CLICK";
    case WM_KEYDOWN: return "WM_KEYDOWN";
    case WM_KEYUP: return "WM_KEYUP";
    case WM_SYSKEYDOWN: return "WM_SYSKEYDOWN";
    case WM_SYSKEYUP: return "WM_SYSKEYUP";
    case WM_CHAR: return "WM_CHAR";
    case WM_SYSCHAR: return "WM_SYSCHAR";
    case WM_SETTEXT: return "WM_SETTEXT";
    case WM_SETFOCUS: return "WM_SETFOCUS";
    case WM_KILLFOCUS: return "WM_KILLFOCUS";
    case WM_ACTIVATE: return "WM_ACTIVATE";
    case WM_PAINT: return "WM_PAINT";
    case WM_NCPAINT: return "WM_NCPAINT";
    case WM_SIZE: return "WM_SIZE";
    case WM_CTLCOLORSTATIC: return "WM_CTLCOLORSTATIC";
    case WM_CTLCOLOREDIT: return "WM_CTLCOLOREDIT";
    case WM_CTLCOLORBTN: return "WM_CTLCOLORBTN";
    case WM_GETTEXT: return "WM_GETTEXT";
    case WM_COPYDATA: return "WM_COPYDATA";
    case WM_QUERYENDSESSION: return "WM_QUERYENDSESSION";
    case WM_ENDSESSION: return "WM_ENDSESSION";
    case WM_POWERBROADCAST: return "WM_POWERBROADCAST";
    case WM_SETTINGCHANGE: return "WM_SETTINGCHANGE";
    case WM_DISPLAYCHANGE: return "WM_DISPLAYCHANGE";
    case WM_DPICHANGED: return "WM_DPICHANGED";
    default: break;
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04x", msg);
    return buf;
}

// A click on INIT gives "post INIT 245 0 0 0 0 - 0  # BM_CLICK": action, target, message, wparam,
// lparam or @sender, x, y, text, may_close.
std::string to_line(const Message& m) {
    std::ostringstream s;
    s << kActionNames[static_cast<int>(m.action)] << ' ' << target_name(m.target) << ' ' << m.msg << ' ' << m.wparam
      << ' ' << (m.sender ? std::string("@") + target_name(*m.sender) : std::to_string(m.lparam)) << ' ' << m.x << ' '
      << m.y << ' ' << hex_of(utf16_bytes(m.text)) << ' ' << (m.may_close ? 1 : 0) << "  # "
      << message_name(m.msg);
    // The notification code is the high word: wparam 50331650 is code 768 with id 2.
    if (m.msg == WM_COMMAND) s << " code " << (m.wparam >> 16 & 0xFFFF) << " id " << (m.wparam & 0xFFFF);
    if (m.msg >= WM_KEYFIRST && m.msg <= WM_KEYLAST) {
        char buf[16];
        std::snprintf(buf, sizeof buf, " U+%04X", static_cast<unsigned>(m.wparam & 0xFFFF));
        s << buf;
    }
    return s.str();
}

std::optional<Message> parse_line(const std::string& line) {
    std::istringstream s(line.substr(0, line.find('#')));
    std::string action, target, lparam, text;
    Message m;
    int may_close = 0;
    if (!(s >> action >> target >> m.msg >> m.wparam >> lparam >> m.x >> m.y >> text >> may_close)) return std::nullopt;
    bool known = false;
    for (int i = 0; i < static_cast<int>(std::size(kActionNames)); ++i)
        if (action == kActionNames[i]) m.action = static_cast<Action>(i), known = true;
    auto t = target_of(target);
    auto bytes = bytes_of(text);
    if (!known || !t || !bytes) return std::nullopt;
    m.target = *t;
    m.text = from_utf16_bytes(*bytes);
    m.may_close = may_close != 0;
    if (!lparam.empty() && lparam[0] == '@') {
        m.sender = target_of(lparam.substr(1));
        if (!m.sender) return std::nullopt;
    } else {
        m.lparam = std::stoull(lparam);
    }
    return m;
}

std::string to_text(const Sequence& seq) {
    // A scenario has line breaks of its own; as hex it stays on one line.
    std::string out = "scenario " + hex_of(seq.scenario) + "\n";
    for (const Message& m : seq.messages) out += to_line(m) + "\n";
    return out;
}

// One bad line refuses the whole text, since a sequence with a message left out would be a
// different one.
std::optional<Sequence> parse_text(const std::string& text) {
    Sequence seq;
    std::istringstream s(text);
    std::string line;
    bool have_scenario = false;
    while (std::getline(s, line)) {
        // Text with CR LF line ends leaves the CR on the line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("scenario ", 0) == 0) {
            auto bytes = bytes_of(line.substr(9));
            if (!bytes) return std::nullopt;
            seq.scenario = *bytes;
            have_scenario = true;
            continue;
        }
        auto m = parse_line(line);
        if (!m) return std::nullopt;
        seq.messages.push_back(*m);
    }
    // An empty scenario is written as "-" and counts as present; a text with no scenario line is
    // refused.
    if (!have_scenario) return std::nullopt;
    return seq;
}

}  // namespace window_fuzz
