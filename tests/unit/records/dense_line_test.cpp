// progtool-records over the dense simulated line (simulated_dense_line.h),
// judged by what the logs can tell (simulated_line_check.h,
// simulated_line_precision.h): every count within its bounds, every
// programmed-again and written line, the CSV, every serial number's lookup
// in one batch, and those of every adapter run more than once alone, the same
// as in the batch. Then each kind of the dense line switched on alone.
// SIMULATED_LINE_KEEP=FOLDER keeps each world's logs and truth there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <set>

#include "records_test_fixture.h"
#include "simulated_line.h"
#include "simulated_line_check.h"
#include "simulated_line_precision.h"

namespace {

using namespace simulated_line;

class DenseLineTest : public RecordsRunTest {
protected:
    std::vector<std::string> write_world(const World& world, const std::string& name) {
        fs::remove_all(root_);
        for (const auto& [where, bytes] : world.logs)
            write(root_ / world.stations[static_cast<std::size_t>(where.first)] / "logs" / where.second, bytes);
        if (const char* keep = std::getenv("SIMULATED_LINE_KEEP")) {  // to look into a difference by hand
            const fs::path to = fs::path(keep) / name;
            fs::remove_all(to);
            fs::create_directories(to);
            fs::copy(root_, to, fs::copy_options::recursive);
            write(to / "truth.txt", truth_text(world));
        }
        return world.stations;
    }
    static std::string joined(const std::vector<std::string>& wrong) {
        std::string text;
        for (std::size_t i = 0; i < wrong.size() && i < 12; ++i) text += wrong[i] + "\n";
        if (wrong.size() > 12) text += "... " + std::to_string(wrong.size() - 12) + " more\n";
        return text;
    }

    // The summary, the CSV and the lookups, each against the truth; the
    // doubt's figures on the test's output.
    void judge(const World& world, const std::string& name, bool every_alone) {
        const std::vector<std::string> stations = write_world(world, name);
        std::vector<std::string> args = stations;
        args.insert(args.end(), {"--csv", (root_ / "r.csv").string()});
        run(args);
        const std::string summary = out_;
        EXPECT_EQ(joined(compare_summary(world, summary)), "") << "summary";
        EXPECT_EQ(joined(compare_findings(world, summary)), "") << "findings";
        EXPECT_EQ(joined(compare_csv(world, read(root_ / "r.csv"), summary)), "") << "CSV";
        const Precision precision = compare_precision(world, summary);
        EXPECT_EQ(joined(precision.wrong), "") << "told with a doubt where the logs tell";
        const Totals totals = totals_of(summary);
        std::cout << "[ figures  ] " << name << ": " << world.adapters_programmed() << " adapters, "
                  << world.runs.size() << " runs, " << world.written.size() << " written, " << world.again.size()
                  << " again; " << precision.runs_read << " runs read a number some run wrote, "
                  << precision.must_tell << " of them decided by the logs; " << precision.doubtful_lines
                  << " doubtful lines";
        if (totals.bounds)
            std::cout << "; cannot tell for " << totals.bounds->runs << " runs, bounds' widths: adapters "
                      << totals.bounds->adapters_high - totals.bounds->adapters_low << ", again "
                      << totals.bounds->again_high - totals.bounds->again_low << ", written "
                      << totals.bounds->written_high - totals.bounds->written_low;
        std::cout << std::endl;

        const std::vector<std::string> serials = serials_carried(world);
        std::string listed;
        for (const std::string& s : serials) listed += s + "\r\n";
        write(root_ / "all.txt", listed);
        args = stations;
        args.insert(args.end(), {"--serial-file", (root_ / "all.txt").string()});
        EXPECT_EQ(run(args), kExitClean);
        const std::string batch = out_;
        EXPECT_EQ(joined(compare_lookup(world, batch)), "") << "batch lookup";

        // Alone: every serial number of an adapter run more than once.
        std::set<std::string> alone;
        for (const Adapter& a : world.adapters) {
            if (a.steps.size() < 2 && !std::any_of(a.steps.begin(), a.steps.end(), [](const Step& s) { return s.written; }))
                continue;
            alone.insert(a.factory);
            for (const Step& s : a.steps) alone.insert(s.serial);
            if (!every_alone && alone.size() > 200) break;
        }
        std::vector<std::string> wrong;
        for (const std::string& s : alone) {
            args = stations;
            args.insert(args.end(), {"--serial", s});
            run(args);
            for (const std::string& w : compare_lookup(world, out_)) wrong.push_back("alone: " + w);
            for (const std::string& w : compare_alone(batch, out_)) wrong.push_back("alone and in the batch: " + w);
        }
        EXPECT_EQ(joined(wrong), "") << alone.size() << " looked up alone";
    }
};

TEST_F(DenseLineTest, EveryCountWithinItsBoundsAndEveryLookupTrueOrItsDoubtNamed) {
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Options o = dense_line(seed, 10, 2, 160);
        o.two_programs_in_one_folder = seed == 3;
        const World world = make_world(o);
        // A dense line: the kinds happen, and numbers collide across stations.
        ASSERT_GT(world.adapters_programmed(), 3000u);
        ASSERT_GT(world.written.size(), 50u);
        ASSERT_GT(world.again.size(), 50u);
        judge(world, "dense-seed-" + std::to_string(seed), true);
    }
}

// Each kind alone, on a small line (the collisions of a dense line stay).
TEST_F(DenseLineTest, EachKindAlone) {
    struct Case {
        const char* name;
        Kind kind;
        double rate;
    };
    const Case cases[] = {
        {"own-failed-run-ruled-out-by-time", Kind::OwnFailedRuledOutByTime, 0.02},
        {"verified-and-failed-in-one-second", Kind::VerifiedAndFailedSameSecond, 0.03},
        {"failed-run-wrote-nothing-read-again", Kind::NothingWrittenReadAgain, 0.03},
        {"two-failed-runs-in-one-second", Kind::TwoFailedSameSecond, 0.03},
        {"given-twice-one-back-later", Kind::GivenTwiceOneBackLater, 0.03},
        {"given-twice-decided-by-a-later-read", Kind::GivenTwiceDecidedLater, 0.03},
        {"back-five-times", Kind::BackFiveTimes, 0.01},
        {"clock-set-back-between-write-and-retry", Kind::ClockSetBack, 1},
        {"retried-elsewhere-in-its-own-second", Kind::RetriedElsewhereSameSecond, 0.03},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options o = dense_line(11, 10, 1, 150);
        o.days = c.kind == Kind::ClockSetBack ? 2 : 1;
        const World world = make_world(o.only(c.kind, c.rate));
        judge(world, c.name, true);
    }
}

TEST_F(DenseLineTest, TwoProgramsInOneFolder) {
    Options o = dense_line(12, 4, 1, 150);
    o.two_programs_in_one_folder = true;
    o.only(Kind::Plain, 0.04);
    judge(make_world(o), "two-programs-in-one-folder", true);
}

}  // namespace
