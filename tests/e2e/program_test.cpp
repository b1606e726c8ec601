// Program: programming and verifying the adapter at the chosen location, the
// lines it reports, the driver calls it makes and what it logs.
#include "driver_failures.h"
#include "e2e_test.h"
#include "expected_texts.h"
#include "station_controls.h"

#include <cstdlib>

namespace e2e {
namespace {

using namespace expected_texts;
using driver_failures::kFullRun;

// The calls of the trace without the two list calls of INIT.
std::vector<std::string> device_calls(const Station& st) {
    std::vector<std::string> out;
    for (const auto& c : st.trace_calls())
        if (c != "FT_CreateDeviceInfoList" && c != "FT_GetDeviceInfoList") out.push_back(c);
    return out;
}

std::string status_of(const std::string& trace_line) {
    size_t p = trace_line.find(" -> ");
    if (p == std::string::npos) return {};
    p += 4;
    return trace_line.substr(p, trace_line.find(' ', p) - p);
}

// The EEPROM record every device gets, as the trace shows it (hex, 56 bytes);
// '.' marks the padding bytes, which carry no meaning.
const char* const kTemplate =
    "09000000" "0304" "0160" "01" ".." "6400" "00" "00" "00" ".."
    "00" "00" "04" "00" "00" "04"
    "00" "01" "02" "08" "00" "00" "00"
    "00" "00" "01" "00" "00" "00" "00" "00"
    "00" "00" "00" "0000" "...." "00000000"
    "00" "00" "00" "00" "00" "00" "00" "..";

void expect_template(const std::string& hex) {
    ASSERT_EQ(hex.size(), 112u) << hex;
    for (size_t i = 0; i < hex.size(); ++i)
        if (kTemplate[i] != '.') {
            EXPECT_EQ(hex[i], kTemplate[i]) << "EEPROM byte " << i / 2 << " in " << hex;
        }
}

// Enter in the location box starts Program; returns how long the window was busy.
DWORD enter_in_location_box(Station& st) {
    EXPECT_TRUE(tab_to(st, "LocEdit"));
    EXPECT_EQ(st.focus(), st.loc_edit) << "focus on " << st.focus_name();
    DWORD t0 = GetTickCount();
    ui::post_key(st.loc_edit, VK_RETURN);
    st.settle();
    return GetTickCount() - t0;
}

TEST(Program, InitThenEnterProgramsAndVerifiesTheAdapter) {
    Station st(one_device(0x121, "serial=\"FT000001\""));
    ASSERT_STARTED(st);
    st.init();
    ASSERT_TRUE(st.program_enabled());
    long long before = local_seconds();
    DWORD busy_ms = enter_in_location_box(st);
    long long after = local_seconds();
    EXPECT_GE(busy_ms, 2000u) << "the run waits 2 s for the adapter to come back";
    ASSERT_FALSE(st.has_dialog()) << ui::read_dialog(ui::dialogs_of(st.process().pid()).front()).text;

    auto added = added_lines(st.lines());
    ASSERT_EQ(added.size(), 7u) << show(st.lines());
    std::string sn = text_after(kSerialShown, added[3]);
    long long count = serial_value(sn);
    ASSERT_GE(count, 0) << "not a serial number: " << added[3];
    // The serial number is the local clock's seconds count, low 32 bits. The
    // runner puts the suite in a +05:30 zone, where UTC by mistake is 19800 s off.
    EXPECT_GE(std::llabs(local_seconds() - utc_seconds()), 1800)
        << "run the suite in a time zone away from UTC (CTest sets TZ), or local and UTC time look alike";
    EXPECT_GE(count, (before - 1) & 0xffffffffLL) << sn << " is not the local time; UTC count " << utc_seconds();
    EXPECT_LE(count, after & 0xffffffffLL) << sn << " is not the local time; UTC count " << utc_seconds();
    const std::string seconds = text_after(kElapsed, added[6]);
    EXPECT_EQ(added, concat({port_found("289")}, good_run(sn, seconds)));
    EXPECT_TRUE(seconds == "2" || seconds == "3") << added[6];
    EXPECT_TRUE(st.program_enabled());
    EXPECT_EQ(st.loc_text(), "289");

    EXPECT_EQ(device_calls(st), kFullRun);
    for (const auto& line : st.trace())
        if (line[0] != '#') {
            EXPECT_EQ(status_of(line), "0") << line;
        }
    // Each call after an open gets that open's handle unchanged, at the
    // program's full pointer width (a wrong calling convention or a narrowed
    // handle shows here as garbage or as a crash).
    const size_t handle_digits = paths().program_is_32bit ? 8 : 16;
    std::string handle;
    for (const auto& line : st.trace()) {
        if (line.compare(0, 10, "FT_OpenEx ") == 0) {
            handle = trace_field(line, "handle");
            EXPECT_EQ(handle.size(), 2 + handle_digits) << line;
        } else if (line.find(" handle=") != std::string::npos) {
            EXPECT_EQ(trace_field(line, "handle"), handle) << line;
        }
    }
    for (const auto& line : trace_lines_of(st, "FT_OpenEx")) {
        EXPECT_EQ(trace_field(line, "loc"), "0x00000121") << line;
        EXPECT_EQ(trace_field(line, "flags"), "4") << line;
    }
    for (const auto& line : trace_lines_of(st, "FT_EEPROM_Read")) {
        EXPECT_EQ(trace_field(line, "size"), "56") << line;
        EXPECT_EQ(trace_field(line, "type"), "9") << line;
    }
    auto program = trace_lines_of(st, "FT_EEPROM_Program");
    ASSERT_EQ(program.size(), 1u);
    EXPECT_EQ(trace_field(program[0], "size"), "56");
    expect_template(trace_field(program[0], "eeprom"));
    EXPECT_EQ(trace_field(program[0], "manufacturer").size(), 15u + 2) << "15 characters: " << program[0];
    EXPECT_EQ(trace_field(program[0], "manufacturer_id"), "\"\"");
    EXPECT_EQ(trace_field(program[0], "description"), "\"TAMBRIX/PELVOD-USB\"");
    EXPECT_EQ(trace_field(program[0], "serial"), "\"" + sn + "\"");

    ASSERT_EQ(st.close(), std::optional<DWORD>(0));
    EXPECT_EQ(st.log_content(), log_started_line("289") + record("FT000001", sn));
}

TEST(Program, AfterAClickOnProgramEachEnterProgramsTheNextAdapter) {
    // One adapter after another at the same port (a fresh one after each run).
    Station st(read_file(paths().scenarios / "demo.scn"));
    ASSERT_STARTED(st);
    st.init();
    st.click(st.program_btn);
    ASSERT_EQ(st.focus(), st.program_btn) << "focus on " << st.focus_name();
    st.key(VK_RETURN);
    st.key(VK_RETURN);
    std::vector<std::string> serials;
    for (const auto& l : st.lines())
        if (l.rfind(kProgrammedOk, 0) == 0) serials.push_back(text_after(kProgrammedOk, l));
    ASSERT_EQ(serials.size(), 3u) << show(st.lines());
    EXPECT_LT(serial_value(serials[0]), serial_value(serials[1]));
    EXPECT_LT(serial_value(serials[1]), serial_value(serials[2]));
    ASSERT_EQ(st.close(), std::optional<DWORD>(0));
    EXPECT_EQ(st.log_content(), log_started_line("289") + record("FT000001", serials[0]) +
                                    record("FT000002", serials[1]) + record("FT000003", serials[2]));
}

TEST(Program, DrawsItsLinesBeforeTheWaitAfterTheCycle) {
    // The operator sees "Programming device ..." and the new serial number
    // while the station waits 2000 ms for the adapter, not only after it.
    Station st(one_device(0x121, "serial=\"FT000001\""));
    ASSERT_STARTED(st);
    st.init();
    const ui::Picture before = ui::capture(st.memo);
    ui::click_async(st.program_btn);
    Sleep(1000);  // well inside the wait, which starts some milliseconds after the click
    const ui::Picture during = ui::capture(st.memo);
    st.settle();
    ASSERT_EQ(added_lines(st.lines()).size(), 7u) << show(st.lines());
    if (before.pixels.empty() || during.pixels.empty())
        GTEST_SKIP() << "the message list cannot be read back here";
    EXPECT_TRUE(during.pixels != before.pixels) << "the run's first lines were not drawn before the wait";
}

TEST(Program, LocationWithTheTopBitSetReachesTheAdapter) {
    // 2147483937 = 0x80000121: the box's text must come back as the same 32
    // bits, handed to the driver zero-extended.
    Station st(read_file(paths().scenarios / "high_location.scn"));
    ASSERT_STARTED(st);
    st.init();
    ASSERT_EQ(st.loc_text(), "2147483937");
    if (paths().program_is_32bit) {
        // progtool32 reads decimal texts only up to 2147483647, so the
        // location INIT wrote is refused before anything is called.
        const auto lines = st.lines();
        const size_t calls = st.trace().size();
        auto d = st.click_expect_dialog(st.program_btn);
        ASSERT_TRUE(d) << "no error dialog; lines:" << show(st.lines());
        EXPECT_EQ(d->text, error_dialog_text("\"2147483937\" is an invalid integer."));
        ASSERT_TRUE(ui::press_dialog_button(d->hwnd, "OK"));
        ASSERT_TRUE(ui::wait_gone(d->hwnd, 5000));
        st.settle();
        EXPECT_EQ(st.lines(), lines);
        EXPECT_EQ(st.trace().size(), calls);
        return;
    }
    st.click(st.program_btn);
    ASSERT_FALSE(st.lines().empty());
    EXPECT_EQ(st.lines()[st.lines().size() - 2].compare(0, kProgrammedOk.size(), kProgrammedOk), 0)
        << show(st.lines());
    for (const auto& line : trace_lines_of(st, "FT_OpenEx")) EXPECT_EQ(trace_field(line, "loc"), "0x80000121") << line;
}

// A run that stops at its first failing call.
struct FailCase {
    std::string name;
    std::string scenario;             // adapter FT000001 at 289, plus failures
    const char* loc_text;             // typed into the box before Program; nullptr: as INIT left it
    Reached reached;                  // the lines of a good run it shows
    std::string last;                 // then the line it stops with
    std::vector<std::string> calls;   // device calls of the run
    std::string log_after_first;      // the log after its first line
};
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

// One run per failing driver call, and the runs that stop for other reasons.
std::vector<FailCase> fail_cases() {
    using namespace driver_failures;
    std::vector<FailCase> cases;
    for (const Failure& f : kFailures)
        cases.push_back({f.name, kAdapter + fail_line(f, f.status), nullptr, f.reached, last_line(f, f.status),
                         calls_made(f), f.log});
    cases.push_back({"NoDeviceAtTheLocation", kAdapter, "290", Reached::Start, "Open device command failed: 2",
                     {"FT_OpenEx"}, ""});
    cases.push_back({"NotAnFtxDevice", "device loc=0x111 type=5 serial=\"A5000001\"\n" + kAdapter, "273",
                     Reached::Start, "Read EEPROM command failed. Possibly not FT-x device: 11",
                     {"FT_OpenEx", "FT_EEPROM_Read", "FT_Close"}, old_sn_line("")});
    cases.push_back({"SerialDoesNotMatchShowsZero",
                     "device loc=0x121 serial=\"FT000001\" readback_serial=\"FT000001\"\n", nullptr,
                     Reached::Verifying, kMismatchLine, kFullRun, old_sn_line("FT000001")});
    // Writes whose answer does not tell what happened: the run goes by the answer.
    cases.push_back({"WriteLandsButAnswersFailure",
                     "device loc=0x121 serial=\"FT000001\" program_lands_but_answers=4\n", nullptr, Reached::Serial,
                     "Program EEPROM command failed: 4", {"FT_OpenEx", "FT_EEPROM_Read", "FT_EEPROM_Program", "FT_Close"},
                     old_sn_line("FT000001")});
    cases.push_back({"WriteAnswersSuccessButDoesNotLand",
                     "device loc=0x121 serial=\"FT000001\" program_does_not_land\n", nullptr, Reached::Verifying,
                     kMismatchLine, kFullRun, old_sn_line("FT000001")});
    return cases;
}

class ProgramStops : public testing::TestWithParam<FailCase> {};

TEST_P(ProgramStops, AtTheFirstFailingCallWithOneLineCarryingItsStatus) {
    const FailCase& c = GetParam();
    Station st(c.scenario);
    ASSERT_STARTED(st);
    st.init();
    ASSERT_TRUE(st.program_enabled()) << show(st.lines());
    if (c.loc_text) ui::set_text(st.loc_edit, ui::widen(c.loc_text));
    std::string loc_before = st.loc_text();
    size_t before = st.lines().size();
    st.click(st.program_btn);
    ASSERT_FALSE(st.has_dialog()) << ui::read_dialog(ui::dialogs_of(st.process().pid()).front()).text;

    auto lines = st.lines();
    std::vector<std::string> added(lines.begin() + long(std::min(before, lines.size())), lines.end());
    std::string sn;
    for (const auto& l : added)
        if (l.rfind(kSerialShown, 0) == 0) sn = text_after(kSerialShown, l);
    EXPECT_EQ(added, stopped_run(c.reached, sn, c.last)) << show(lines);
    EXPECT_EQ(device_calls(st), c.calls) << show(st.trace());
    // The run leaves the window as it was.
    EXPECT_TRUE(st.program_enabled());
    EXPECT_EQ(st.loc_text(), loc_before);

    ASSERT_EQ(st.close(), std::optional<DWORD>(0));
    EXPECT_EQ(st.log_content(), log_started_line("289") + c.log_after_first);
}

INSTANTIATE_TEST_SUITE_P(, ProgramStops, testing::ValuesIn(fail_cases()),
                         [](const testing::TestParamInfo<FailCase>& i) { return i.param.name; });

}  // namespace
}  // namespace e2e
