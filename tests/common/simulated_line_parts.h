// What the sparse and the dense simulated line share: a station's open log
// file, and the ledger of adapters that turns runs into log lines' truth
// (each adapter's serial numbers, the writes that landed, the runs
// programmed again). Neither draws a random number: the lines stay seeded by
// their own dice.
#pragma once

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "log_format.h"
#include "simulated_line_world.h"

namespace simulated_line {

// The log file a station writes now; its lines reach the world when it closes.
struct OpenLog {
    std::string file;
    std::string bytes;
    int lines = 0;

    void line(const std::string& text) {
        bytes += escape_log_text(text) + std::string(kLogLineEnd);
        ++lines;
    }
    void close(World& world, int folder) {
        if (file.empty()) return;
        world.logs[{folder, file}] += bytes;
        bytes.clear();
    }
    // An INIT in the second of a file already there appends to it.
    void open(World& world, int folder, const std::string& name) {
        if (name == file) return;
        close(world, folder);
        file = name;
        const std::string& held = world.logs[{folder, name}];
        lines = static_cast<int>(std::count(held.begin(), held.end(), '\n'));
    }
    Place here(int folder) const { return Place{folder, file, lines}; }
};

class AdapterLedger {
public:
    std::size_t add(World& world) {
        const std::size_t a = world.adapters.size();
        char factory[16];
        std::snprintf(factory, sizeof factory, "FT%06X", static_cast<unsigned>(a + 1));
        world.adapters.push_back(Adapter{factory, {}, 0});
        current_.push_back(factory);
        pending_.emplace_back();
        last_use_.emplace_back();
        return a;
    }
    const std::string& current(std::size_t a) const { return current_[a]; }

    // Its "Old SN" line at `old_line`: a write that landed before is read now.
    void read(World& world, std::size_t a, const Place& old_line) {
        Adapter& adapter = world.adapters[a];
        if (pending_[a]) {
            world.runs[pending_[a]->failed].step = static_cast<int>(adapter.steps.size());
            adapter.steps.push_back(Step{pending_[a]->serial, true, pending_[a]->failed});
            world.written.push_back(WrittenTruth{pending_[a]->serial, pending_[a]->failed});
            pending_[a].reset();
        }
        world.runs[old_line] = RunTruth{a, -1, static_cast<int>(adapter.steps.size()) - 1};
    }
    // A failed run's write that landed. A write of the number the adapter
    // holds already changes nothing a log can show.
    void write(std::size_t a, const std::string& serial, const Place& old_line) {
        if (serial == current_[a]) return;
        current_[a] = serial;
        pending_[a] = Pending{serial, old_line};
    }
    // A verified run: its "New SN" line at `use`.
    void give(World& world, std::size_t a, const std::string& serial, const Place& old_line, const Place& use) {
        Adapter& adapter = world.adapters[a];
        current_[a] = serial;
        world.runs[old_line].step = static_cast<int>(adapter.steps.size());
        adapter.steps.push_back(Step{serial, false, old_line});
        if (adapter.verified_runs++ > 0) world.again.push_back(AgainTruth{*last_use_[a], use});
        last_use_[a] = use;
    }

private:
    struct Pending {
        std::string serial;
        Place failed;
    };
    std::vector<std::string> current_;  // each adapter's serial number now
    std::vector<std::optional<Pending>> pending_;
    std::vector<std::optional<Place>> last_use_;
};

}  // namespace simulated_line
