/*
 * Turns the guide's worded actions into real mouse and keyboard input on a running station, and
 * compares its claims with what the window, dialog or log then shows. Each action waits for the
 * station to answer again before it returns, so a check made next reads the settled state. Actions
 * that fail throw, while a check reports a mismatch as text for its caller to handle.
 */
#include "guide_actions.h"

#include "log_format.h"

#include <stdexcept>

namespace guide {

namespace {

// Input reaches the program through its queue: give it time to take the
// input, then wait until its thread is back in a message loop (a Program run
// holds it for two seconds; a dialog's own loop answers at once).
void settle(e2e::Station& st) {
    if (!st.settle()) throw std::runtime_error("the station did not come back to its message loop within a minute");
}

void let_it_work(e2e::Station& st) {
    Sleep(300);
    settle(st);
}

void click(e2e::Station& st, HWND control, const std::string& what) {
    if (!IsWindowVisible(control)) throw std::runtime_error("cannot " + what + ": not shown");
    if (!ui::mouse_click(control)) throw std::runtime_error("cannot " + what + ": no mouse input");
    let_it_work(st);
}

// The dialog must be gone before the station is settled: until then its own loop answers, and the
// work that follows the dialog may not have run.
void click_ok(e2e::Station& st) {
    HWND dialog = ui::wait_dialog(st.process().pid(), 10000);
    if (!dialog) throw std::runtime_error("click OK: no dialog is up");
    HWND ok = ui::find_button(dialog, L"OK");
    if (!ok) throw std::runtime_error("click OK: the dialog has no OK button");
    if (!ui::mouse_click(ok)) throw std::runtime_error("click OK: no mouse input");
    if (!ui::wait_gone(dialog, 5000)) throw std::runtime_error("click OK: the dialog stayed");
    settle(st);
}

// The input has already gone out when this runs: callers pass the sending call itself as the last
// argument, and its result arrives as sent.
void keyboard(e2e::Station& st, const std::string& action, bool sent) {
    if (!sent) throw std::runtime_error(action + ": no keyboard input");
    let_it_work(st);
}

// log_files sorts by path, so the last entry is the file whose name sorts highest.
std::string last_log_line(const e2e::Station& st) {
    const auto files = st.log_files();
    if (files.empty()) return "(no log file)";
    const auto lines = log_texts(e2e::read_file(files.back()));
    return lines.empty() ? "(an empty log file)" : lines.back();
}

// Gives the four controls the guide speaks of its own words for them; for others the station's
// wording is used.
std::string focus_word(const e2e::Station& st) {
    const HWND f = st.focus();
    if (f == st.init_btn) return "INIT";
    if (f == st.program_btn) return "Program";
    if (f == st.loc_edit) return "LocationID";
    if (f == st.memo) return "list";
    return st.focus_name();
}

}  // namespace

void perform(e2e::Station& st, const std::string& action) {
    const std::string kType = "type ";
    if (action == "click INIT") return click(st, st.init_btn, action);
    if (action == "click Program") return click(st, st.program_btn, action);
    if (action == "click OK") return click_ok(st);
    if (action == "press Enter") {
        // Keyboard input goes to the foreground window, so the station is brought there first.
        SetForegroundWindow(st.window);
        return keyboard(st, action, ui::send_chord(st.window, {}, VK_RETURN));
    }
    if (action == "double-click the LocationID box") {
        if (!ui::mouse_click(st.loc_edit, 2)) throw std::runtime_error(action + ": no mouse input");
        return let_it_work(st);
    }
    // The prefix includes the blank, so "type 289" sends just "289".
    if (action.compare(0, kType.size(), kType) == 0) {
        SetForegroundWindow(st.window);
        return keyboard(st, action, ui::send_text(action.substr(kType.size())));
    }
    throw std::runtime_error("unknown action \"" + action + "\"");
}

std::string check(e2e::Station& st, const std::string& key, const std::string& value, size_t lines_before) {
    std::string shown;
    if (key == "dialog") {
        // A dialog claim holds when the value occurs anywhere in the dialog's text; the claims
        // further down need an exact match.
        HWND d = ui::wait_dialog(st.process().pid(), 10000);
        shown = d ? ui::read_dialog(d).text : "(no dialog)";
        return shown.find(value) == std::string::npos ? shown : std::string();
    }
    // With a dialog up, claims about the main window fail at once, whatever their value.
    if (st.has_dialog()) return "(a dialog is up)";
    const auto lines = st.lines();
    if (key == "lines") shown = std::to_string(lines.size());
    else if (key == "added") shown = std::to_string(lines.size() - lines_before);
    else if (key == "last_line") shown = lines.empty() ? "(no line)" : lines.back();
    else if (key == "program") shown = st.program_enabled() ? "enabled" : "disabled";
    else if (key == "focus") shown = focus_word(st);
    else if (key == "box") shown = st.loc_text();
    else if (key == "log_files") shown = std::to_string(st.log_files().size());
    else if (key == "log_last") shown = last_log_line(st);
    else return "(a claim the picture taker does not know)";
    return shown == value ? std::string() : shown;
}

}  // namespace guide
