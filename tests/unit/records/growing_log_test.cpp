// A log a station goes on writing while the record reads it: every reading
// of the run (the summary's, the CSV's, the old serial numbers read back)
// stops where the first one saw the file end, and a file put in its place
// or cut shorter meanwhile is said, never read as the same record.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <thread>

#include "reading/first_look.h"
#include "records_test_fixture.h"
#include "seconds_count.h"

namespace {

using namespace expected_texts;

constexpr std::int64_t kFirstCount = 0x712A1180;

std::string runs(std::int64_t from, int n) {
    std::string bytes;
    char factory[16];
    for (int i = 0; i < n; ++i) {
        std::snprintf(factory, sizeof factory, "FT%06X", static_cast<unsigned>(from + i) & 0xFFFFFFu);
        bytes += record(factory, serial_number_from_count(kFirstCount + from + i));
    }
    return bytes;
}

TEST_F(RecordsRunTest, ALogThatGrowsWhileItIsReadIsOneRecordInTheSummaryAndTheCsv) {
    constexpr int kRunsAtStart = 200000;
    const fs::path log_path = write(root_ / "A" / "logs" / "2030-03-01-08-00-00.log",
                                    log_started_line("289") + runs(0, kRunsAtStart));
    std::atomic<bool> done{false};
    std::atomic<std::int64_t> appended{0};
    // The station: whole records, a few at a time, till the run is over.
    std::thread station([&] {
        const int fd = ::open(log_path.c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(fd, 0);
        for (std::int64_t next = kRunsAtStart; !done; next += 20) {
            const std::string more = runs(next, 20);
            ASSERT_EQ(::write(fd, more.data(), more.size()), static_cast<ssize_t>(more.size()));
            appended += 20;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        ::close(fd);
    });
    const fs::path csv = root_ / "out.csv";
    run({"A", "--csv", csv.string()});
    done = true;
    station.join();
    std::smatch totals;
    ASSERT_TRUE(std::regex_search(out_, totals, std::regex(R"(totals: .*?, (\d+) run\(s\) with a new SN[^,\n]*(, (\d+) run\(s\) without)?)")))
        << out_;
    const long counted = std::stol(totals[1]) + (totals[3].matched ? std::stol(totals[3]) : 0);
    const std::string rows = read(csv);
    const long csv_rows = static_cast<long>(std::count(rows.begin(), rows.end(), '\n')) - 1;
    EXPECT_GT(appended.load(), 0);
    EXPECT_GE(counted, kRunsAtStart);
    EXPECT_EQ(csv_rows, counted) << out_;
}

TEST_F(RecordsRunTest, ALogPutInPlaceOrCutShorterSinceTheFirstLookIsNotReadAsTheSame) {
    const std::string bytes = log_started_line("289") + runs(0, 10);
    const fs::path log_path = write(root_ / "A.log", bytes);
    const SeenFile seen = first_look(log_path);
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.length, bytes.size());
    EXPECT_EQ(seen.location, 289u);
    EXPECT_EQ(seen.first_read, std::nullopt);  // a factory's serial number
    EXPECT_EQ(seen.last_given, static_cast<std::uint32_t>(kFirstCount + 9));
    std::string why;
    EXPECT_TRUE(open_as_seen(log_path, seen, why)) << why;

    // Grown: read as far as first seen.
    std::ofstream(log_path, std::ios::binary | std::ios::app) << runs(10, 5);
    EXPECT_TRUE(open_as_seen(log_path, seen, why)) << why;
    EXPECT_EQ(seen.reading_limit(), bytes.size());

    // Rewritten in place, shorter.
    write(log_path, log_started_line("289") + runs(0, 2));
    EXPECT_FALSE(open_as_seen(log_path, seen, why));
    EXPECT_EQ(why, "cut shorter while the logs were read");

    // Another file moved into its place.
    const SeenFile again = first_look(log_path);
    write(root_ / "other.log", bytes);
    fs::rename(root_ / "other.log", log_path);
    EXPECT_FALSE(open_as_seen(log_path, again, why));
    EXPECT_EQ(why, "replaced by another file while the logs were read");
}

TEST_F(RecordsRunTest, ALogReplacedAfterTheFirstLookIsAFindingNotAnotherRecord) {
    const fs::path log_path = log("A", "2030-03-01-08-00-00.log", {log_started("289"), old_sn("FT000001"), new_sn("VEK712A1180")});
    const fs::path csv = root_ / "out.csv";
    const RecordsOptions options = parse_command_line({(root_ / "A").string(), "--csv", csv.string()});
    const RecordsPlan plan = plan_records(options);
    write(root_ / "other.log", log_started_line("289") + runs(0, 5));
    fs::rename(root_ / "other.log", log_path);
    std::ostringstream out;
    EXPECT_EQ(run_plan(plan, options, out), kExitFindings);
    EXPECT_NE(out.str().find("2030-03-01-08-00-00.log: replaced by another file while the logs were read"), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("station A: 0 adapter(s) programmed"), std::string::npos) << out.str();
    const std::string rows = read(csv);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 1) << rows;  // the header alone
}

}  // namespace
