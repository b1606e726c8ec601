// progtool-records over a simulated line whose every adapter is known (see
// simulated_line.h): the totals, every "programmed again" and "written, not
// verified" line and the lookup of every serial number each adapter carried
// compare equal to the line's truth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "records_test_fixture.h"
#include "lookups_alone.h"
#include "simulated_line.h"
#include "simulated_line_check.h"

namespace {

using namespace simulated_line;

class SimulatedLineTest : public RecordsRunTest {
protected:
    std::vector<std::string> write_world(const World& world) {
        for (const auto& [where, bytes] : world.logs)
            write(root_ / world.stations[static_cast<std::size_t>(where.first)] / "logs" / where.second, bytes);
        return world.stations;
    }
    static std::string joined(const std::vector<std::string>& wrong) {
        std::string text;
        for (std::size_t i = 0; i < wrong.size() && i < 20; ++i) text += wrong[i] + "\n";
        return text;
    }
};

TEST_F(SimulatedLineTest, TheRecordAndEveryLookupTellTheLinesTruth) {
    for (const std::uint32_t seed : {1u, 2u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        fs::remove_all(root_);
        const World world = make_world(Options{seed, 3, 90, 10, 40});
        const std::vector<std::string> stations = write_world(world);
        if (const char* keep = std::getenv("SIMULATED_LINE_KEEP"))  // to look into a difference by hand
            fs::copy(root_, fs::path(keep) / ("seed-" + std::to_string(seed)), fs::copy_options::recursive);
        // A line worth the name: each kind of event happens.
        std::size_t runs = 0;
        for (const auto& [where, bytes] : world.logs)
            for (std::size_t at = bytes.find("Old SN: "); at != std::string::npos; at = bytes.find("Old SN: ", at + 1)) ++runs;
        ASSERT_GT(world.adapters_programmed(), 2000u);
        ASSERT_GT(world.again.size(), 50u);
        ASSERT_GT(world.written.size(), 50u);

        run(stations);
        EXPECT_EQ(joined(compare_summary(world, out_)), "") << world.adapters_programmed() << " adapters, " << runs << " runs";
        if (std::getenv("SIMULATED_LINE_KEEP")) {
            std::string truth;
            for (const WrittenTruth& w : world.written) truth += w.serial + " " + w.failed.file + " " + std::to_string(w.failed.line) + "\n";
            write(fs::path(std::getenv("SIMULATED_LINE_KEEP")) / ("written-" + std::to_string(seed)), truth);
        }

        // Every serial number at once, as a returned batch, and each one alone.
        const std::vector<std::string> serials = serials_carried(world);
        std::string listed;
        for (const std::string& s : serials) listed += s + "\r\n";
        write(root_ / "all.txt", listed);
        std::vector<std::string> args = stations;
        args.insert(args.end(), {"--serial-file", (root_ / "all.txt").string()});
        EXPECT_EQ(run(args), kExitClean);
        EXPECT_EQ(joined(compare_lookup(world, out_)), "");
        // Alone (on the first line: each lookup scans all logs): every serial
        // number of an adapter run more than once (those whose chains a lookup
        // follows), and one in fifty of the others.
        if (seed != 1) continue;
        std::set<std::string> alone;
        std::size_t plain = 0;
        for (const Adapter& a : world.adapters) {
            const bool followed = a.steps.size() > 1 || std::any_of(a.steps.begin(), a.steps.end(), [](const Step& s) { return s.written; });
            if (!followed && plain++ % 50 != 0) continue;
            alone.insert(a.factory);
            for (const Step& s : a.steps) alone.insert(s.serial);
        }
        const std::vector<std::string> wrong = look_up_each_alone(
            alone, stations, [&](const std::vector<std::string>& a) { return answer_of(a); },
            [&](const std::string& answer) {
                std::vector<std::string> w;
                for (const std::string& x : compare_lookup(world, answer)) w.push_back("alone: " + x);
                return w;
            });
        EXPECT_EQ(joined(wrong), "");
    }
}

}  // namespace
