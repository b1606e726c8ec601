#include "checks.h"

#include <set>
#include <utility>

#include "driver_failures.h"
#include "expected_texts.h"
#include "log_format.h"

namespace window_fuzz {

namespace {

std::string field(const std::string& line, const std::string& name) {
    const size_t p = line.find(" " + name + "=");
    if (p == std::string::npos) return {};
    const size_t start = p + name.size() + 2;
    if (start < line.size() && line[start] == '"') {
        size_t end = start + 1;
        while (end < line.size() && line[end] != '"') end += line[end] == '\\' ? 2 : 1;
        return line.substr(start + 1, end - start - 1);
    }
    return line.substr(start, line.find(' ', start) - start);
}

bool not_found_open(const Call& c) { return c.name == "FT_OpenEx" && c.status == 2; }

// A run with the opens left out that found no adapter after the power cycle
// (the run asks again until it is back).
std::vector<Call> without_retried_opens(const std::vector<Call>& run) {
    std::vector<Call> out;
    for (size_t i = 0; i < run.size(); ++i)
        if (i == 0 || !not_found_open(run[i])) out.push_back(run[i]);
    return out;
}

// The station asks for its adapter after the power cycle at most every
// 250 ms for 10 s (src/station/reopen_after_cycle.h): an open after that many
// attempts starts the next run.
constexpr size_t kMostReopenAttempts = 41;

bool is_call(const std::vector<Call>& calls, size_t i, const char* name) {
    return i < calls.size() && calls[i].name == name;
}

// The trace's calls grouped into programming runs: a run starts at an
// FT_OpenEx, except the reopen after a good cycle and close and its attempts
// again while the adapter is not found. A run that gave up on its late
// adapter looks the same to the trace as one still asking, so the next run's
// open tells itself apart by what follows (its own EEPROM_Program) or by
// coming after the most attempts one run makes; `splits` names opens taken
// for a new run beyond that (see ambiguous_opens).
std::vector<std::vector<Call>> runs_of(const std::vector<Call>& calls, const std::set<size_t>& splits = {}) {
    std::vector<std::vector<Call>> runs;
    bool in_run = false;
    size_t attempts = 0;  // opens since the run's cycle and close
    for (size_t i = 0; i < calls.size(); ++i) {
        const Call& c = calls[i];
        if (c.list_call()) {
            in_run = false;
            continue;
        }
        const std::vector<Call> run = in_run ? without_retried_opens(runs.back()) : std::vector<Call>{};
        const bool reopen = run.size() >= 3 && run[run.size() - 2].name == "FT_CyclePort" &&
                            run[run.size() - 2].status == 0 && run.back().name == "FT_Close" &&
                            run.back().status == 0;
        if (!reopen) attempts = 0;
        const bool next_runs_program = c.status == 0 && is_call(calls, i + 1, "FT_EEPROM_Read") &&
                                       is_call(calls, i + 2, "FT_EEPROM_Program");
        const bool new_run = c.name == "FT_OpenEx" &&
                             (!reopen || attempts >= kMostReopenAttempts || next_runs_program || splits.count(i));
        if (new_run || !in_run) runs.emplace_back();  // a device call out of a run: still a run of its own
        if (new_run) attempts = 0;
        else if (reopen && c.name == "FT_OpenEx") ++attempts;
        runs.back().push_back(c);
        in_run = true;
    }
    return runs;
}

// Opens that may be either: the adapter found again by a run that asked for
// it, or found by the next run after that one gave up, when the read after it
// failed (the next run logs its Old SN then, the reopen nothing).
std::vector<size_t> ambiguous_opens(const std::vector<Call>& calls) {
    std::vector<size_t> out;
    for (size_t i = 1; i < calls.size(); ++i)
        if (calls[i].name == "FT_OpenEx" && calls[i].status == 0 && not_found_open(calls[i - 1]) &&
            is_call(calls, i + 1, "FT_EEPROM_Read") && calls[i + 1].status != 0)
            out.push_back(i);
    return out;
}

// The log lines a run leaves, as the station writes them.
std::vector<std::string> expected_log(const std::vector<Call>& calls) {
    const std::vector<Call> run = without_retried_opens(calls);
    std::vector<std::string> lines;
    if (run.empty() || run[0].name != "FT_OpenEx" || run[0].status != 0) return lines;
    if (run.size() < 2 || run[1].name != "FT_EEPROM_Read") return lines;
    lines.push_back(expected_texts::old_sn(run[1].status == 0 ? run[1].serial : std::string()));
    // Ended well: the eight calls of a run, each fine, and the serial read back
    // is the one written.
    const std::vector<std::string>& full = driver_failures::kFullRun;
    bool well = run.size() == full.size();
    for (size_t i = 0; well && i < full.size(); ++i) well = run[i].name == full[i] && run[i].status == 0;
    if (well && run[6].serial == run[2].serial) lines.push_back(expected_texts::new_sn(run[2].serial));
    return lines;
}

}  // namespace

std::vector<Call> parse_trace(const std::string& text) {
    std::vector<Call> calls;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) break;  // a line still being written
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t arrow = line.find(" -> ");
        if (!line.empty() && line[0] != '#' && arrow != std::string::npos) {
            Call c;
            c.at = at;
            c.name = line.substr(0, line.find(' '));
            c.status = static_cast<std::uint32_t>(std::stoul(line.substr(arrow + 4)));
            c.handle = field(line, "handle");
            c.serial = field(line, "serial");
            calls.push_back(c);
        }
        at = end + 1;
    }
    return calls;
}

std::optional<std::string> check_no_call_while_disabled(const std::vector<Call>& calls,
                                                        const std::vector<Sample>& samples) {
    // Samples come in time order, so their trace sizes never fall. A sample
    // right after a list call may have caught an INIT between its list calls
    // and its end, with Program not enabled yet: only settled ones count there.
    std::vector<const Sample*> trusted;
    size_t next_call = 0;
    for (const Sample& s : samples) {
        while (next_call < calls.size() && calls[next_call].at < s.trace_size) ++next_call;
        const bool after_list_call = next_call > 0 && calls[next_call - 1].list_call();
        if (s.in_dialog) continue;
        if (s.settled || !after_list_call) trusted.push_back(&s);
    }
    // For each device call, the last trusted sample before it: if that saw
    // Program disabled, an INIT must lie between the two.
    size_t next_sample = 0;
    const Sample* last = nullptr;
    size_t last_list_call_at = 0;
    bool any_list_call = false;
    for (const Call& c : calls) {
        while (next_sample < trusted.size() && trusted[next_sample]->trace_size <= c.at) last = trusted[next_sample++];
        if (c.list_call()) {
            last_list_call_at = c.at;
            any_list_call = true;
            continue;
        }
        if (!last || last->program_enabled) continue;
        if (any_list_call && last_list_call_at >= last->trace_size) continue;
        return c.name + " (trace offset " + std::to_string(c.at) + ") while Program was disabled (seen after message " +
               std::to_string(last->after_message) + ")";
    }
    return std::nullopt;
}

std::optional<std::string> check_handles(const std::vector<Call>& calls) {
    std::map<std::string, bool> open;  // handle -> a close of it failed
    for (const Call& c : calls) {
        if (c.name == "FT_OpenEx" && c.status == 0) open[c.handle] = false;
        if (c.name == "FT_Close" && open.count(c.handle)) {
            if (c.status == 0) open.erase(c.handle);
            else open[c.handle] = true;
        }
    }
    for (const auto& [handle, close_failed] : open)
        if (!close_failed) return "handle " + handle + " left open without a failed close";
    return std::nullopt;
}

namespace {

std::vector<std::string> expected_log_of(const std::vector<Call>& calls, const std::set<size_t>& splits) {
    std::vector<std::string> expected;
    for (const auto& run : runs_of(calls, splits))
        for (const auto& line : expected_log(run)) expected.push_back(line);
    return expected;
}

// The opens taken for a new run in the reading of the trace that gives the
// log's lines (see ambiguous_opens); nothing when no reading does.
std::optional<std::set<size_t>> reading_of(const std::vector<Call>& calls, const std::vector<std::string>& actual) {
    if (actual == expected_log_of(calls, {})) return std::set<size_t>{};
    const std::vector<size_t> either = ambiguous_opens(calls);
    for (size_t choice = 1; either.size() <= 8 && choice < size_t{1} << either.size(); ++choice) {
        std::set<size_t> splits;
        for (size_t k = 0; k < either.size(); ++k)
            if (choice >> k & 1) splits.insert(either[k]);
        if (actual == expected_log_of(calls, splits)) return splits;
    }
    return std::nullopt;
}

// The log's "Old SN" and "New SN" lines, as the log format reads them.
std::vector<std::string> serial_lines(const std::string& log) {
    std::vector<std::string> out;
    for (std::string& text : log_texts(log))
        if (text.rfind(expected_texts::kOldSn, 0) == 0 || text.rfind(expected_texts::kNewSn, 0) == 0)
            out.push_back(std::move(text));
    return out;
}

}  // namespace

std::optional<std::string> check_runs_logged(const std::vector<Call>& calls, const std::string& log) {
    const std::vector<std::string> actual = serial_lines(log);
    if (reading_of(calls, actual)) return std::nullopt;
    const std::vector<std::string> expected = expected_log_of(calls, {});
    std::string out = "serial numbers in the log differ from the runs in the trace: expected";
    for (const auto& l : expected) out += " [" + l + "]";
    out += ", log has";
    for (const auto& l : actual) out += " [" + l + "]";
    return out;
}

RunCounts& RunCounts::operator+=(const RunCounts& o) {
    runs += o.runs;
    new_serial += o.new_serial;
    failed += o.failed;
    late += o.late;
    messages_in_waits += o.messages_in_waits;
    return *this;
}

RunCounts count_runs(const std::vector<Call>& calls, const std::vector<Sample>& samples, const std::string& log) {
    RunCounts counts;
    std::vector<std::pair<size_t, size_t>> waits;  // trace offsets: after the first "not found", up to the last open
    for (const auto& run : runs_of(calls, reading_of(calls, serial_lines(log)).value_or(std::set<size_t>{}))) {
        if (run.empty() || run[0].name != "FT_OpenEx") continue;
        ++counts.runs;
        if (expected_log(run).size() == 2) ++counts.new_serial;
        else ++counts.failed;
        size_t first = 0, last = 0;
        for (size_t i = 1; i < run.size(); ++i)
            if (run[i].name == "FT_OpenEx") {
                if (!first && not_found_open(run[i])) first = i;
                last = i;
            }
        if (!first) continue;
        ++counts.late;
        if (last > first) waits.emplace_back(run[first].at, run[last].at);
    }
    // One sample after each message, and one more at the end of a batch.
    size_t counted_after = 0;
    for (const Sample& s : samples) {
        if (s.after_message == counted_after) continue;
        for (const auto& [from, to] : waits)
            if (s.trace_size > from && s.trace_size <= to) {
                ++counts.messages_in_waits;
                counted_after = s.after_message;
                break;
            }
    }
    return counts;
}

std::optional<std::string> check_log_grows(const LogFiles& before, const LogFiles& now) {
    for (const auto& [name, content] : before) {
        auto it = now.find(name);
        if (it == now.end()) return "log file " + name + " is gone";
        if (it->second.compare(0, content.size(), content) != 0)
            return "log file " + name + " changed what it held (" + std::to_string(content.size()) + " bytes before, " +
                   std::to_string(it->second.size()) + " now)";
    }
    return std::nullopt;
}

}  // namespace window_fuzz
