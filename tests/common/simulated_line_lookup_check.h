// Lookups of a simulated line's serial numbers against its truth: every
// true chain named, exactly the true ones where no doubt is named, and the
// same text alone as in a batch.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "simulated_line_places.h"

namespace simulated_line {

// Every serial number each adapter carried, as asked for.
inline std::vector<std::string> serials_carried(const World& world) {
    std::set<std::string> seen;
    std::vector<std::string> serials;
    for (const Adapter& a : world.adapters) {
        if (seen.insert(a.factory).second) serials.push_back(a.factory);
        for (const Step& s : a.steps)
            if (seen.insert(s.serial).second) serials.push_back(s.serial);
    }
    return serials;
}

// A lookup's answer, serial number by serial number: its lines as printed.
inline std::map<std::string, std::string> lookup_answers(const std::string& answer) {
    std::map<std::string, std::string> blocks;
    std::string serial;
    for (const std::string& line : check_detail::lines_of(answer)) {
        if (line.empty()) continue;
        if (line[0] != ' ' && line.rfind("unreadable: ", 0) != 0) serial = line.substr(0, line.find(':'));
        blocks[serial] += line + "\n";
    }
    return blocks;
}

// A lookup's answer (of one or many serial numbers) against the truth: each
// adapter that carried the number must have its chain among those printed;
// where no line names a doubt (a line that is neither a run's nor a chain),
// exactly the true chains.
inline std::vector<std::string> compare_lookup(const World& world, const std::string& answer) {
    using namespace check_detail;
    std::map<std::string, std::set<std::string>> truth;  // serial -> chains of the adapters that carried it
    for (const Adapter& a : world.adapters) {
        const std::string chain = chain_of(a);
        truth[a.factory].insert(chain);
        for (const Step& s : a.steps) truth[s.serial].insert(chain);
    }
    std::vector<std::string> wrong;
    for (const auto& [serial, block] : lookup_answers(answer)) {
        const auto t = truth.find(serial);
        if (t == truth.end()) continue;
        std::set<std::string> chains;
        bool doubt = false, cut = false;
        for (const std::string& line : lines_of(block)) {
            if (line[0] != ' ') continue;
            if (line.rfind("  chain: ", 0) == 0) chains.insert(line.substr(9));
            else if (line.rfind("  station ", 0) != 0) doubt = true;  // what the logs cannot tell, or only make likely
            if (line.rfind("  more chains fit the logs than the ", 0) == 0) cut = true;
        }
        std::string got;
        for (const std::string& c : chains) got += "\n    said: " + c;
        // Where the lookup says it gave only some of the chains the logs allow, the others may be missing.
        for (const std::string& chain : t->second)
            if (chains.count(chain) == 0 && !cut) wrong.push_back(serial + ": chain not said: " + chain + got);
        if (!doubt && chains != t->second)
            for (const std::string& chain : chains)
                if (t->second.count(chain) == 0) wrong.push_back(serial + ": chain said, no doubt named, not true: " + chain);
    }
    return wrong;
}

// The same serial numbers' answers alone and in a batch: the same text.
inline std::vector<std::string> compare_alone(const std::string& batch, const std::string& alone) {
    std::vector<std::string> wrong;
    const std::map<std::string, std::string> in_batch = lookup_answers(batch);
    for (const auto& [serial, block] : lookup_answers(alone)) {
        const auto b = in_batch.find(serial);
        if (b == in_batch.end()) wrong.push_back(serial + ": answered alone, not in the batch");
        else if (b->second != block) wrong.push_back(serial + ": alone\n" + block + "  in the batch\n" + b->second);
    }
    return wrong;
}

}  // namespace simulated_line
