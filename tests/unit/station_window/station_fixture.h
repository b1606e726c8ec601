// The station window on the headless toolkit, the simulated driver, a fake
// clock and an in-memory file system.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "application.h"
#include "fake_clock.h"
#include "fake_file_system.h"
#include "headless/headless_widget_set.h"
#include "simulator.h"
#include "tform1.h"

class StationTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the window from its description and shows it.
    void start_station();
    // Starts over, for one case of a table: a new window, driver, clock and
    // file system, as the next test would get them.
    void fresh_station() {
        TearDown();
        SetUp();
    }

    void init() { widgets.click(*form->BitBtn1); }
    void program() { widgets.click(*form->BitBtn2); }

    std::vector<std::string> lines() const;
    std::string last_line() const;  // without copying the whole list
    // The lines added after the six initial ones.
    std::vector<std::string> added_lines() const;
    // The one log file as log_as_texts reads it: each line's text with its
    // CR LF (fails the test if there is not exactly one file).
    std::string log_content() const;
    std::vector<std::string> trace_calls() const;  // the trace lines cut after the call name

    tk::headless::HeadlessWidgetSet widgets;
    std::unique_ptr<tk::Application> application;
    TForm1* form = nullptr;
    FakeFileSystem files;
};

std::string form_description();
