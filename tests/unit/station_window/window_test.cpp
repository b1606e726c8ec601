// The station window: its start state, layout, keyboard, closing and the
// standard error dialog.
#include "station_fixture.h"

#include <regex>
#include <set>
#include <sstream>

#include "exceptions.h"
#include "expected_texts.h"
#include "station_texts.h"

using tk::Key;
using tk::Rect;
using tk::ShiftState;

namespace {
using station_texts::kInitialLines;
const ShiftState kShift{true, false, false};
}  // namespace

using WindowTest = StationTest;

TEST_F(WindowTest, StartsWithInstructionsZeroLocationAndProgramDisabled) {
    // Comparing the complete list also pins the six lines that added_lines skips.
    EXPECT_EQ(lines(), kInitialLines);
    EXPECT_EQ(form->LocEdit->text(), "0");
    EXPECT_EQ(form->LocEdit->label_caption(), "LocationID");
    EXPECT_FALSE(form->BitBtn2->enabled());
    EXPECT_TRUE(form->BitBtn1->enabled());
    EXPECT_TRUE(form->BitBtn3->enabled());
    EXPECT_EQ(form->focused(), form->Memo1);
    EXPECT_TRUE(form->Memo1->read_only());
    EXPECT_TRUE(widgets.icon_loaded());
}

TEST_F(WindowTest, LayoutCaptionsAndRolesFollowTheDescription) {
    EXPECT_EQ(form->caption(), "Korvane Programming Tool");
    // A Rect is left, top, width and height: the message list runs from 8 to 520 across and from
    // 120 to 472 down, inside a form of 525 by 477.
    EXPECT_EQ(form->bounds, (Rect{447, 149, 525, 477}));
    EXPECT_EQ(form->Memo1->bounds, (Rect{8, 120, 512, 352}));
    EXPECT_EQ(form->BitBtn1->bounds, (Rect{24, 24, 75, 30}));
    EXPECT_EQ(form->LocEdit->bounds, (Rect{187, 88, 80, 23}));
    // The label ends at 70 + 15 = 85, three above the top of its box at 88.
    EXPECT_EQ(form->LocEdit->label_bounds(), (Rect{187, 70, 80, 15}));
    EXPECT_EQ(form->BitBtn2->bounds, (Rect{192, 24, 75, 30}));
    EXPECT_EQ(form->BitBtn3->bounds, (Rect{424, 24, 75, 30}));
    EXPECT_EQ(form->BitBtn1->caption(), "INIT");
    EXPECT_EQ(form->BitBtn2->caption(), "Program");
    EXPECT_EQ(form->BitBtn3->caption(), "&Close");
    EXPECT_TRUE(form->BitBtn3->has_close_glyph());
    EXPECT_EQ(form->BitBtn3->modal_result(), tk::mrClose);
    EXPECT_EQ(form->default_button(), form->BitBtn2);
    // The description is searched as text, so the property may not appear on any control.
    EXPECT_EQ(form_description().find("Cancel ="), std::string::npos) << "no button is a cancel button";
    std::vector<tk::Control*> expected_order = {form->Memo1, form->BitBtn1, form->LocEdit, form->BitBtn2,
                                               form->BitBtn3};
    EXPECT_EQ(form->tab_order(), expected_order);
}

// The window's own tables and its form description name the same controls
// and handlers: a rename on one side fails here, not first at start-up.
TEST(FormDescription, NamesExactlyThePublishedControlsAndHandlers) {
    // Sets drop repeats, so a handler shared by several controls counts once, and the order in the
    // description does not matter.
    std::set<std::string> controls, handlers;
    std::istringstream lines(form_description());
    std::smatch m;
    for (std::string line; std::getline(lines, line);) {
        // The pattern asks for leading white space, which leaves out an object line at the left
        // margin, such as that of the form itself. No pattern is tied to the line end, so a CR
        // left by getline does no harm.
        if (std::regex_search(line, m, std::regex(R"(^\s+object (\w+): )"))) controls.insert(m[1]);
        if (std::regex_search(line, m, std::regex(R"(^\s+On\w+ = (\w+))"))) handlers.insert(m[1]);
    }
    const std::vector<std::string> fields = TForm1::published_fields(), methods = TForm1::published_methods();
    EXPECT_EQ(controls, std::set<std::string>(fields.begin(), fields.end()));
    EXPECT_EQ(handlers, std::set<std::string>(methods.begin(), methods.end()));
}

TEST_F(WindowTest, TabSkipsDisabledProgramAndWrapsBothWays) {
    std::vector<tk::Control*> forward;
    // Four controls can take the focus while Program is disabled, so the fifth Tab shows the wrap:
    // from the message list it goes to INIT, the box, Close, the list and INIT again.
    for (int i = 0; i < 5; ++i) {
        widgets.press_key(*form, Key::Tab);
        forward.push_back(form->focused());
    }
    EXPECT_EQ(forward, (std::vector<tk::Control*>{form->BitBtn1, form->LocEdit, form->BitBtn3, form->Memo1,
                                                  form->BitBtn1}));
    // Going back from INIT reaches the list, the first in the order; the next step back has to
    // wrap to Close.
    widgets.press_key(*form, Key::Tab, kShift);
    EXPECT_EQ(form->focused(), form->Memo1);
    widgets.press_key(*form, Key::Tab, kShift);
    EXPECT_EQ(form->focused(), form->BitBtn3);

    // Once enabled, Program takes its place between the box and Close.
    form->BitBtn2->set_enabled(true);
    form->set_focus(form->LocEdit);
    widgets.press_key(*form, Key::Tab);
    EXPECT_EQ(form->focused(), form->BitBtn2);
}

TEST_F(WindowTest, EnterAndEscapeDoNothingWhereNoEnabledButtonAnswers) {
    // A device is present so that an INIT or Program started by mistake would leave a line or a
    // driver call behind.
    sim::load_scenario_text("device loc=0x121\n");
    widgets.press_key(*form, Key::Return);  // focus in the message list
    widgets.press_key(*form, Key::Escape);
    form->set_focus(form->LocEdit);
    widgets.press_key(*form, Key::Return);  // Program still disabled
    widgets.press_key(*form, Key::Escape);
    EXPECT_EQ(lines(), kInitialLines);
    EXPECT_TRUE(sim::trace().empty());
    EXPECT_FALSE(widgets.loop_terminated());
}

TEST_F(WindowTest, EnterActsOnReleaseOnTheFocusedButtonOrTheDefault) {
    sim::load_scenario_text("device loc=0x121 replace_after_programming\n");
    init();  // a mouse click leaves the focus on INIT
    ASSERT_EQ(form->focused(), form->BitBtn1);
    // Press and release are sent apart to show which one acts: the click on INIT left one line,
    // the press adds none and the release adds the second.
    widgets.key_down(*form, Key::Return);
    EXPECT_EQ(added_lines().size(), 1u) << "nothing happens before the key is released";
    widgets.key_up(*form, Key::Return);
    EXPECT_EQ(added_lines().size(), 2u) << "Enter on INIT runs INIT again";
    EXPECT_TRUE(tk::headless::HeadlessWidgetSet::native_enabled(*form->BitBtn2))
        << "INIT's disabling and enabling of Program reach the screen as one";

    form->set_focus(form->LocEdit);
    widgets.press_key(*form, Key::Return);
    // rfind from position 0 tests for a prefix, as the elapsed time follows the text.
    EXPECT_EQ(added_lines().back().rfind(expected_texts::kElapsed, 0), 0u) << "Enter in the box runs Program";

    program();
    ASSERT_EQ(form->focused(), form->BitBtn2);
    // One run of Program adds six lines, so the count is taken after the click and compared after
    // a single Enter.
    std::size_t before = added_lines().size();
    widgets.press_key(*form, Key::Return);
    EXPECT_EQ(added_lines().size(), before + 6) << "after a click on Program each Enter programs again";
}

TEST_F(WindowTest, EnterWithModifiersOrReleasedElsewhereDoesNothing) {
    sim::load_scenario_text("device loc=0x121\n");
    init();
    form->set_focus(form->LocEdit);
    std::size_t before = lines().size();
    // Shift, Alt and Ctrl style flags are each tried alone, with the focus in the box where a
    // plain Enter would run Program.
    for (ShiftState modifiers : {ShiftState{true, false, false}, ShiftState{false, true, false},
                                 ShiftState{false, false, true}})
        widgets.press_key(*form, Key::Return, modifiers);
    // Pressed on the box, released on the button (as after a dialog took the press).
    widgets.key_down(*form, Key::Return);
    // Program is enabled here and would answer a full Enter, so the unchanged line count shows
    // that press and release must meet on the same control.
    form->set_focus(form->BitBtn2);
    widgets.key_up(*form, Key::Return);
    EXPECT_EQ(lines().size(), before);
}

// Automation and accessibility tools click through messages, which reach a
// disabled button as well; it must take none of them.
TEST_F(WindowTest, DisabledProgramTakesNoClickWhateverItsSource) {
    // With no device in the scenario INIT leaves Program disabled, so both rounds of the loop test
    // the same state reached in two ways.
    sim::load_scenario_text("");
    // Both rounds share one window, so the start state has to come first.
    for (bool after_init : {false, true}) {
        SCOPED_TRACE(after_init ? "after an INIT that found nothing" : "at start");
        if (after_init) init();
        ASSERT_FALSE(form->BitBtn2->enabled());
        // The counts are taken after INIT, which itself adds lines and calls the driver.
        const std::vector<std::string> lines_before = lines();
        const std::size_t calls_before = sim::trace().size();
        tk::Control* focus_before = form->focused();
        // The message goes straight to the control and the click comes from the mouse; both routes
        // must be refused.
        widgets.click_message(*form->BitBtn2);
        widgets.click(*form->BitBtn2);
        EXPECT_EQ(lines(), lines_before);
        EXPECT_EQ(sim::trace().size(), calls_before);
        EXPECT_TRUE(files.files.empty());
        EXPECT_EQ(form->focused(), focus_before);
        EXPECT_FALSE(tk::headless::HeadlessWidgetSet::native_enabled(*form->BitBtn2)) << "as the screen shows it";
    }
}

TEST_F(WindowTest, AltCClosesFromEveryControl) {
    for (const char* name : {"Memo1", "BitBtn1", "LocEdit", "BitBtn2", "BitBtn3"}) {
        SCOPED_TRACE(name);
        // The loop stays terminated once Close has run, so each control needs a new station.
        fresh_station();
        form->BitBtn2->set_enabled(true);  // so that Program can hold the focus too
        // The control is looked up by name because every round has a new form, and pointers kept
        // from an earlier one would be stale.
        tk::Control* control = form->find_control(name);
        form->set_focus(control);
        ASSERT_EQ(form->focused(), control);
        EXPECT_FALSE(widgets.press_alt(*form, 'p')) << "no caption marks P";
        // National letters whose UTF-16 code ends in the byte of "C" (Russian,
        // Arabic, Thai, Romanian layouts) are no C.
        for (std::uint32_t national : {0x0443u, 0x0643u, 0x0E43u, 0x0163u, 0x0143u, 0xFF43u})
            EXPECT_FALSE(widgets.press_alt(*form, national)) << std::hex << national;
        // Checked before Alt+C, so that the termination below can come from that key alone.
        EXPECT_FALSE(widgets.loop_terminated());
        EXPECT_TRUE(widgets.press_alt(*form, 'c'));
        EXPECT_TRUE(widgets.loop_terminated());
        // An ordinary close ends the loop without a halt code, unlike Cancel in the error dialog,
        // which sets one.
        EXPECT_FALSE(widgets.halted_with().has_value());
        EXPECT_EQ(lines(), kInitialLines);
    }
}

// As the system's dialogs draw it: the focused button carries the default
// frame, Program whenever the focus is elsewhere. Only the look moves.
TEST_F(WindowTest, DefaultFrameFollowsTheFocusedButton) {
    using tk::headless::HeadlessWidgetSet;
    sim::load_scenario_text("device loc=0x121\n");
    // Collects every framed control, so comparing with a single name also fails when two buttons
    // carry the frame at once or none does.
    auto framed = [&] {
        std::vector<std::string> names;
        for (tk::Control* control : form->tab_order())
            if (HeadlessWidgetSet::shows_default_frame(*control)) names.push_back(control->name());
        return names;
    };
    const std::vector<std::string> on_program = {"BitBtn2"};
    EXPECT_EQ(framed(), on_program) << "at start, focus in the message list";
    init();
    EXPECT_EQ(framed(), std::vector<std::string>{"BitBtn1"}) << "INIT has the focus and Enter runs it";
    form->set_focus(form->LocEdit);
    // The box is no button, so the frame returns to the default one, Program.
    EXPECT_EQ(framed(), on_program);
    form->set_focus(form->BitBtn3);
    EXPECT_EQ(framed(), std::vector<std::string>{"BitBtn3"});
    form->set_focus(form->Memo1);
    EXPECT_EQ(framed(), on_program);
    program();
    // The click moved the focus to Program, so here the focused and the default button are the
    // same.
    EXPECT_EQ(framed(), on_program);
    // The form's own record must agree with what the widgets show.
    EXPECT_EQ(form->framed_button(), form->BitBtn2);
}

TEST_F(WindowTest, TypingChangesTheBoxButNeverTheMessageList) {
    // The result tells whether the text was taken: false for the read-only list, true for the box.
    EXPECT_FALSE(widgets.type(*form->Memo1, "x"));
    EXPECT_EQ(lines(), kInitialLines);
    EXPECT_TRUE(widgets.type(*form->LocEdit, "12"));
    // The typed digits go behind the initial "0".
    EXPECT_EQ(form->LocEdit->text(), "012");
    EXPECT_EQ(lines(), kInitialLines);
}

TEST_F(WindowTest, CloseButtonAndEnterOnCloseEndTheApplication) {
    widgets.click(*form->BitBtn3);
    EXPECT_TRUE(widgets.loop_terminated());
    EXPECT_FALSE(widgets.halted_with().has_value());

    fresh_station();
    // With Program enabled, Enter has a default button to go to; that the application ends shows
    // that the focused button wins over it.
    form->BitBtn2->set_enabled(true);
    form->set_focus(form->BitBtn3);
    widgets.press_key(*form, Key::Return);
    EXPECT_TRUE(widgets.loop_terminated());
}

TEST_F(WindowTest, ErrorFromAHandlerShowsTheStandardDialog) {
    form->LocEdit->set_text("abc");
    form->BitBtn2->set_enabled(true);
    form->show_progress();  // as after the event that enabled it: the mouse finds it enabled
    widgets.answer_dialogs({tk::mrOk});
    program();
    ASSERT_EQ(widgets.dialogs().size(), 1u);
    const auto& dialog = widgets.dialogs()[0];
    EXPECT_EQ(dialog.caption, "progtool");
    EXPECT_EQ(dialog.buttons, tk::DialogButtons::OKCancel);
    EXPECT_EQ(dialog.text,
              "\"abc\" is an invalid integer.\r\n\r\n"
              "Press OK to ignore and risk data corruption.\r\n"
              "Press Cancel to kill the program.");
    EXPECT_FALSE(widgets.halted_with().has_value()) << "OK keeps the program";
    EXPECT_TRUE(form->BitBtn2->enabled());
    EXPECT_EQ(lines(), kInitialLines);

    widgets.answer_dialogs({tk::mrCancel});
    program();
    EXPECT_EQ(widgets.halted_with(), 0);
}

TEST_F(WindowTest, AHandlersLinesReachTheNativeListTogetherWhenItEnds) {
    const std::string native_before = form->Memo1->peer()->text();
    int appends = 0;  // the native box reports each change
    form->Memo1->on_change = [&](tk::Control*) { ++appends; };
    application->run_event(
        [&](tk::Control*) {
            form->Memo1->add_line("");
            form->Memo1->add_line("Programming device ...");
            EXPECT_EQ(form->Memo1->peer()->text(), native_before);
            EXPECT_EQ(lines().back(), "Programming device ...") << "the list holds them already";
            form->show_progress();  // as before a wait
            EXPECT_EQ(form->Memo1->peer()->text(), native_before + "\r\n\r\nProgramming device ...");
            form->Memo1->add_line("Verifying ...");
        },
        nullptr);
    EXPECT_EQ(form->Memo1->peer()->text(), native_before + "\r\n\r\nProgramming device ...\r\nVerifying ...");
    EXPECT_EQ(appends, 2);
    EXPECT_EQ(lines().size(), kInitialLines.size() + 3);
}

TEST_F(WindowTest, TheLocationBoxChangesOnlyForADifferentText) {
    int changes = 0;  // the native box reports each new text
    form->LocEdit->on_change = [&](tk::Control*) { ++changes; };
    for (const char* text : {"289", "289", "0", "0", "289"}) form->LocEdit->set_text(text);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(form->LocEdit->text(), "289");
}

TEST(ExceptionDialogText, AddsAFullStopOnlyWhereOneIsMissing) {
    const std::string tail = "\r\n\r\nPress OK to ignore and risk data corruption.\r\nPress Cancel to kill the program.";
    EXPECT_EQ(tk::exception_dialog_text("Disk full"), "Disk full." + tail);
    EXPECT_EQ(tk::exception_dialog_text("Disk full."), "Disk full." + tail);
    // An empty message gets no full stop, so the text starts with the blank line.
    EXPECT_EQ(tk::exception_dialog_text(""), tail);
}

TEST_F(WindowTest, SilentAbortShowsNothing) {
    // The exception is thrown inside run_event, which must swallow it; one that escaped would fail
    // the test.
    application->run_event([](tk::Control*) { throw tk::EAbort("Operation aborted"); }, nullptr);
    EXPECT_TRUE(widgets.dialogs().empty());
}

TEST_F(WindowTest, MissingFormDescriptionIsAResourceError) {
    // This second application has a widget set of its own with no resources, unlike the fixture's,
    // which SetUp fills.
    tk::headless::HeadlessWidgetSet bare;
    tk::Application other(bare);
    TForm1* created = nullptr;
    // The exception is caught by hand because its whole text is compared, not just its type.
    try {
        other.CreateForm(created);
        FAIL() << "created without a description";
    } catch (const tk::EResNotFound& error) {
        EXPECT_STREQ(error.what(),
                     "Form resource TForm1 not found. For resourceless forms CreateNew constructor must be used. "
                     "See the global variable RequireDerivedFormResource.");
    }
    // A failed creation must leave neither a half-built form in the caller's pointer nor a main
    // form in the application.
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(other.MainForm(), nullptr);
}
