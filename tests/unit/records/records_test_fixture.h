// A scratch folder of station folders for one test, and progtool-records run
// over it as the command line would.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "expected_texts.h"
#include "records_run.h"

namespace fs = std::filesystem;

class RecordsRunTest : public testing::Test {
protected:
    void SetUp() override {
        // The process number too: two test runs on one machine (two clones,
        // the plain and the sanitized build) must not share a folder.
        root_ = fs::temp_directory_path() /
                ("records_test_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "." +
                 std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // A log file in STATION/logs, lines joined with CR LF (and one at the end).
    fs::path log(const std::string& station, const std::string& name, const std::vector<std::string>& lines) {
        std::string bytes;
        for (const auto& l : lines) bytes += expected_texts::log_line(l);
        return write(root_ / station / "logs" / name, bytes);
    }
    fs::path write(const fs::path& p, const std::string& bytes) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Runs with the station folders given by name; the terminal text in out_.
    int run(const std::vector<std::string>& args) {
        std::vector<std::string> full;
        for (const auto& a : args) {
            const bool option_value = !full.empty() && full.back()[0] == '-';
            full.push_back(a[0] == '-' || option_value ? a : (root_ / a).string());
        }
        std::ostringstream out;
        const int code = run_records(parse_command_line(full), out);
        out_ = out.str();
        return code;
    }
    // The terminal text of a run with these arguments.
    std::string answer_of(const std::vector<std::string>& args) {
        run(args);
        return out_;
    }
    bool said(const std::string& text) const { return out_.find(text) != std::string::npos; }

    fs::path root_;
    std::string out_;
};
