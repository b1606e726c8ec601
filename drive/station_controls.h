// The station window's controls as its driver knows them: one row each, in
// the form's tab order, with the name the tests' messages and the fuzzer's
// replays give it, what finds it among the window's children and its place
// in the client area. The driver, the focus names, the start-state and
// keyboard cases, every Tab a case presses (tab_to) and the window fuzzer all
// read this table, so a new control of the window is a new row here.
#pragma once

#include "station.h"
#include "ui_driver.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

struct StationControl {
    const char* name;       // in messages and replays: "INIT", "Memo1", ...
    const char* form_name;  // the form's name for it: "BitBtn1", ...
    const char* what;       // what it is, for "controls not found"
    ui::ChildQuery query;   // finds it among the window's children
    LONG left, top, width, height;  // its place in the client area
    bool tab_stop;          // Tab visits it while it is enabled
    // Where Station keeps its handle by name; a row without one is reached
    // through Station::control().
    HWND Station::*member;
};

inline const StationControl kStationControls[] = {
    {"Memo1", "Memo1", "message list (multi-line EDIT)", ui::edit_query(true), 8, 120, 512, 352, true,
     &Station::memo},
    {"INIT", "BitBtn1", "button \"INIT\"", ui::caption_query(L"Button", L"INIT"), 24, 24, 75, 30, true,
     &Station::init_btn},
    {"LocEdit", "LocEdit", "location box (single-line EDIT)", ui::edit_query(false), 187, 88, 80, 23, true,
     &Station::loc_edit},
    {"LocLabel", "LocEdit's label", "label \"LocationID\"", ui::caption_query(L"Static", L"LocationID"), 187,
     70, 80, 15, false, &Station::loc_label},
    {"Program", "BitBtn2", "button \"Program\"", ui::caption_query(L"Button", L"Program"), 192, 24, 75, 30,
     true, &Station::program_btn},
    {"Close", "BitBtn3", "button \"&Close\"", ui::caption_query(L"Button", L"&Close"), 424, 24, 75, 30, true,
     &Station::close_btn},
};
inline constexpr std::size_t kStationControlCount = std::size(kStationControls);

// The row of that name, if any.
inline std::optional<std::size_t> station_control_row(std::string_view name) {
    for (std::size_t i = 0; i < kStationControlCount; ++i)
        if (name == kStationControls[i].name) return i;
    return std::nullopt;
}

// The stops Tab makes as the window's table of controls orders them: from
// `first` round to it again, past the disabled ones; Shift+Tab backwards.
inline std::vector<std::string> tab_round_of_table(const std::string& first,
                                                   std::initializer_list<std::string_view> disabled,
                                                   bool backwards = false) {
    std::vector<std::string> stops;
    for (const StationControl& c : kStationControls)
        if (c.tab_stop && std::find(disabled.begin(), disabled.end(), c.name) == disabled.end())
            stops.push_back(c.name);
    if (backwards) std::reverse(stops.begin(), stops.end());
    const auto at = std::find(stops.begin(), stops.end(), first);
    if (at == stops.end()) return {"(" + first + " is no tab stop)"};
    std::rotate(stops.begin(), at, stops.end());
    stops.push_back(first);
    return stops;
}

// Presses Tab from where the focus is until it is on `to`, as often as the
// table's tab round says (past the disabled ones); false when the round
// does not reach it.
inline bool tab_to(Station& st, const std::string& to, std::initializer_list<std::string_view> disabled = {}) {
    const std::vector<std::string> round = tab_round_of_table(st.focus_name(), disabled);
    const auto at = std::find(round.begin(), round.end(), to);
    if (at == round.end()) return false;
    for (auto stop = round.begin(); stop != at; ++stop) st.key(VK_TAB);
    return true;
}

}  // namespace e2e
