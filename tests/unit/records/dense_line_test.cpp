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
#include <cstring>

#include "records_test_fixture.h"
#include "lookups_alone.h"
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
    void judge(const World& world, const std::string& name) {
        const std::vector<std::string> stations = write_world(world, name);
        std::vector<std::string> args = stations;
        args.insert(args.end(), {"--csv", (root_ / "r.csv").string()});
        run(args);
        const std::string summary = out_;
        EXPECT_EQ(joined(compare_summary(world, summary)), "") << "summary";
        // A doubt names several runs, or says why one is in doubt.
        for (const char* never : {"went to 1 adapters", "one of 1 runs", "one of 1 failed runs"})
            EXPECT_EQ(summary.find(never), std::string::npos) << never;
        EXPECT_EQ(joined(compare_findings(world, summary)), "") << "findings";
        EXPECT_EQ(joined(compare_csv(world, read(root_ / "r.csv"), summary)), "") << "CSV";
        // The stations named in the other order: the same account.
        args.assign(stations.rbegin(), stations.rend());
        run(args);
        EXPECT_EQ(joined(compare_accounts(summary, out_)), "") << "the stations in the other order";
        const Precision precision = compare_precision(world, summary);
        EXPECT_EQ(joined(precision.wrong), "") << "told with a doubt where the logs tell";
        const Totals totals = totals_of(summary);
        std::cout << "[ figures  ] " << name << ": " << world.adapters_programmed() << " adapters, "
                  << world.runs.size() << " runs, " << world.written.size() << " written, " << world.again.size()
                  << " again; " << precision.runs_read << " runs read a number some run wrote, "
                  << precision.must_tell << " of them decided by the logs; " << precision.doubtful_lines
                  << " doubtful lines naming " << precision.doubtful_places << " places";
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
        std::vector<int> runs(world.adapters.size());
        for (const auto& [place, run] : world.runs) ++runs[run.adapter];
        std::set<std::string> alone;
        for (std::size_t i = 0; i < world.adapters.size(); ++i) {
            if (runs[i] < 2) continue;
            alone.insert(world.adapters[i].factory);
            for (const Step& s : world.adapters[i].steps) alone.insert(s.serial);
        }
        const std::vector<std::string> wrong = look_up_each_alone(
            alone, stations, [&](const std::vector<std::string>& a) { return answer_of(a); },
            [&](const std::string& answer) {
                std::vector<std::string> w;
                for (const std::string& x : compare_lookup(world, answer)) w.push_back("alone: " + x);
                for (const std::string& x : compare_alone(batch, answer)) w.push_back("alone and in the batch: " + x);
                return w;
            });
        EXPECT_EQ(joined(wrong), "") << alone.size() << " looked up alone";
    }
};

// The checker's own ground: what it works out from the logs never rules out
// what happened (else no record could pass it). No progtool-records here.
TEST(DenseLineTruthTest, TheLogsPossibleWritersOfEveryRunHoldItsTrueWriter) {
    std::vector<Options> lines;
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        lines.push_back(dense_line(seed, 10, 2, 160));
        lines.back().two_programs_in_one_folder = seed == 3;
    }
    for (int k = 0; k < static_cast<int>(Kind::Count); ++k) lines.push_back(dense_line(11, 10, 2, 150).only(static_cast<Kind>(k), 0.03));
    for (const Options& o : lines) {
        const World world = make_world(o);
        const Writers writers = possible_writers(world);
        std::vector<std::string> wrong;
        std::size_t reads = 0;
        for (const auto& [place, run] : world.runs) {
            if (run.read < 0) continue;
            ++reads;
            const Step& read = world.adapters[run.adapter].steps[static_cast<std::size_t>(run.read)];
            const auto w = writers.of.find(place);
            if (w == writers.of.end() || w->second.count(read.by) == 0)
                wrong.push_back(read.serial + " read at " + check_detail::shown(world, place) + ", written at " +
                                check_detail::shown(world, read.by) + ": not among its possible writers");
        }
        EXPECT_GT(reads, 0u);
        EXPECT_EQ(wrong.size(), 0u) << "seed " << o.seed << ", " << reads << " reads\n" << (wrong.empty() ? "" : wrong.front());
    }
}

// Two programs of one folder are named "S1 (location 289)": their places are the folder's.
TEST(DenseLineTruthTest, AProgramOfAFolderIsReadAsItsFolder) {
    World world;
    world.stations = {"S1", "S2"};
    const std::string one = "written, not verified: VEK712DEABB likely written by one of 2 failed runs, the logs "
                            "cannot tell which (station S1 (location 289), /l/S1/logs/a.log line 2; station S1 "
                            "(location 290), S1\\logs\\b.log line 7), read as the old SN at station S2, S2/logs/c.log line 3";
    const std::string other = "written, not verified: VEK712DEABB likely written by one of 2 failed runs, the logs "
                              "cannot tell which (station S1 (location 290), S1\\logs\\b.log line 7; station S1 "
                              "(location 289), /l/S1/logs/a.log line 2), read as the old SN at station S2, S2/logs/c.log line 3";
    EXPECT_EQ(check_detail::places_in(world, one),
              (std::vector<Place>{{0, "a.log", 2}, {0, "b.log", 7}, {1, "c.log", 3}}));
    EXPECT_EQ(check_detail::with_lists_sorted(one), check_detail::with_lists_sorted(other));
}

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
        judge(world, "dense-seed-" + std::to_string(seed));
    }
}

// Each kind alone, on a small line (the collisions of a dense line stay):
// DenseKinds/DenseKindTest.HoldsAlone/NAME.
struct KindCase {
    const char* name;
    Kind kind;
    double rate;
    int days;
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

class DenseKindTest : public DenseLineTest, public testing::WithParamInterface<KindCase> {
protected:
    void TearDown() override {
        DenseLineTest::TearDown();
        std::error_code left;  // the case's name holds a '/': its folder is one deeper
        fs::remove(root_.parent_path(), left);
    }
};

TEST_P(DenseKindTest, HoldsAlone) {
    const KindCase& c = GetParam();
    Options o = dense_line(11, 10, c.days, 150);
    judge(make_world(o.only(c.kind, c.rate)), c.name);
}

INSTANTIATE_TEST_SUITE_P(
    DenseKinds, DenseKindTest,
    testing::Values(KindCase{"own_failed_run_ruled_out_by_time", Kind::OwnFailedRuledOutByTime, 0.02, 1},
                    KindCase{"verified_and_failed_in_one_second", Kind::VerifiedAndFailedSameSecond, 0.03, 1},
                    KindCase{"failed_run_wrote_nothing_read_again", Kind::NothingWrittenReadAgain, 0.03, 1},
                    KindCase{"two_failed_runs_in_one_second", Kind::TwoFailedSameSecond, 0.03, 1},
                    KindCase{"given_twice_one_back_later", Kind::GivenTwiceOneBackLater, 0.03, 1},
                    KindCase{"given_twice_decided_by_a_later_read", Kind::GivenTwiceDecidedLater, 0.03, 1},
                    KindCase{"back_five_times", Kind::BackFiveTimes, 0.01, 1},
                    KindCase{"clock_set_back_between_write_and_retry", Kind::ClockSetBack, 1, 2},
                    KindCase{"retried_elsewhere_in_its_own_second", Kind::RetriedElsewhereSameSecond, 0.03, 1}),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST_F(DenseLineTest, TwoProgramsInOneFolder) {
    Options o = dense_line(12, 4, 1, 150);
    o.two_programs_in_one_folder = true;
    o.only(Kind::Plain, 0.04);
    judge(make_world(o), "two-programs-in-one-folder");
}

// Lines of other shapes: 5, 7 or 10 stations over 1-3 days, every fourth
// with two programs in one folder. Seed 101: a clock set back that stays
// back into the next day; 103: a number three stations gave, one of them
// read months later by a run without a "New SN"; 112: a group of 32 runs
// whose choices only the last one decides. DENSE_LINE_SEEDS=FIRST:COUNT
// judges COUNT worlds from FIRST on instead (every fifth at five times the
// rates of its kinds).
Options shaped_line(std::uint32_t seed) {
    const int stations = seed % 3 == 0 ? 5 : (seed % 3 == 1 ? 10 : 7);
    Options o = dense_line(seed, stations, 1 + static_cast<int>(seed % 3), 120);
    o.two_programs_in_one_folder = seed % 4 == 0;
    if (seed % 5 == 0)
        for (int k = 1; k < static_cast<int>(Kind::Count); ++k)
            if (k != static_cast<int>(Kind::ClockSetBack)) o.rates[k] *= 5;
    return o;
}

TEST_F(DenseLineTest, LinesOfOtherShapes) {
    std::vector<std::uint32_t> seeds{101, 103, 112};
    if (const char* asked = std::getenv("DENSE_LINE_SEEDS")) {
        const char* colon = std::strchr(asked, ':');
        ASSERT_NE(colon, nullptr) << "DENSE_LINE_SEEDS=FIRST:COUNT";
        const auto first = static_cast<std::uint32_t>(std::strtoul(asked, nullptr, 10));
        const auto count = static_cast<std::uint32_t>(std::strtoul(colon + 1, nullptr, 10));
        ASSERT_GT(count, 0u) << "DENSE_LINE_SEEDS=FIRST:COUNT judges no world";
        seeds.clear();
        for (std::uint32_t seed = first; seed < first + count; ++seed) seeds.push_back(seed);
    }
    for (const std::uint32_t seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        judge(make_world(shaped_line(seed)), "shaped-" + std::to_string(seed));
    }
}

}  // namespace
