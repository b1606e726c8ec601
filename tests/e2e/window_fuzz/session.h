// One run of the station under the fuzzer: messages go in, and after each
// batch and at the end the checks of checks.h run against what it left.
#pragma once

#include "checks.h"
#include "generator.h"
#include "message.h"
#include "station.h"

#include <optional>
#include <string>
#include <vector>

namespace window_fuzz {

struct Finding {
    std::string kind;  // what a shortened sequence must show again: crash, closed, hang, ...
    std::string text;
};

class Session {
public:
    explicit Session(const std::string& scenario);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Why the station did not come up, or nothing.
    std::optional<Finding> start_failure() const;
    Layout layout() const;
    Target focused() const;
    // Delivers one message and samples Program's state; false once the
    // station has ended.
    bool deliver(const Message& m);
    // Whether a run was in progress after the last message.
    bool in_run() const { return in_run_; }
    // Works off what was posted, answers dialogs, and checks; a run waiting
    // for its adapter goes on meanwhile.
    std::optional<Finding> end_batch();
    // Closes the station as the operator does and checks what it left.
    std::optional<Finding> finish();
    // The programming runs in the trace; call once the station has ended.
    RunCounts run_counts() const;
    void keep_folder() { keep_folder_ = true; }
    const e2e::fs::path& folder() const { return station_.dir(); }

private:
    void take_sample(bool settled);
    HWND handle_of(Target t) const;
    std::string trace_text() const;
    LogFiles read_logs(bool all_readable) const;
    std::optional<Finding> dismiss_dialogs_and_settle();
    std::optional<Finding> ended_check();
    std::optional<Finding> unanswered();
    std::optional<Finding> final_checks();

    e2e::Station station_;
    std::vector<Sample> samples_;
    LogFiles logs_;
    size_t delivered_ = 0;
    size_t ended_after_ = 0;  // the message after which the process was first seen ended
    // A close asked for earlier may take effect later: a key left down (Alt
    // from WM_SYSKEYDOWN) makes a later key Alt+C. Once asked, a close is fair.
    bool may_closed_ = false;
    bool finished_ = false;
    bool in_run_ = false;
    bool keep_folder_ = false;
    HWND nothing_ = nullptr;
};

// A fresh station with the sequence's scenario, its messages in batches of
// `batch`, the checks after each and at the end.
std::optional<Finding> replay(const Sequence& sequence, size_t batch);

}  // namespace window_fuzz
