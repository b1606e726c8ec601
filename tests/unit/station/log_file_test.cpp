/*
 * Checks how log lines are named, escaped and written, first against a fake file system that
 * records calls and can make single writes fail, then against the real one in a scratch directory.
 * Both fixtures swap the process-wide file system in SetUp and put the former one back in
 * TearDown. A log is opened by path, which creates its directory and file, and each line then goes
 * out as its escaped text followed by a line end. The result of a write is empty on success and
 * otherwise holds one code for the whole line.
 */
#include "log_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "exceptions.h"
#include "expected_texts.h"
#include "fake_file_system.h"

namespace {

using namespace expected_texts;

// The path uses a backslash, and the fake keeps its files under this exact string.
const std::string kPath = "logs\\2017-03-09-14-05-07.log";

// Googletest builds a new fixture for each test, so the fake starts without files, calls or
// planned failures.
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override { previous_ = platform::set_file_system(&fs_); }
    void TearDown() override { platform::set_file_system(previous_); }

    FakeFileSystem fs_;

private:
    // Not owned: whatever was installed before, handed back by set_file_system so that later tests
    // find it again.
    platform::FileSystem* previous_ = nullptr;
};

// Each field has a fixed width, so a stamp is 19 characters long, even for the year 987. Rounding
// 999 up would turn the last second of 2024 into 2025.
TEST(LogStamp, ZeroPaddedFieldsAndDroppedFraction) {
    struct Case {
        platform::LocalTime time;
        const char* stamp;
    };
    const std::vector<Case> cases = {
        {{2017, 3, 9, 14, 5, 7, 0}, "2017-03-09-14-05-07"},
        {{2024, 12, 31, 23, 59, 59, 999}, "2024-12-31-23-59-59"},  // not rounded up
        {{2000, 1, 1, 0, 0, 0, 500}, "2000-01-01-00-00-00"},
        {{987, 10, 10, 10, 10, 10, 0}, "0987-10-10-10-10-10"},
    };
    for (const auto& c : cases) EXPECT_EQ(log_stamp(c.time), c.stamp);
    EXPECT_EQ(log_path("2017-03-09-14-05-07"), kPath);
    EXPECT_EQ(kPath.size(), 5u + 19u + 4u);
}

// A line break inside a serial number must not start a line of its own, or "A\r\nNew SN: X" would
// read as two records. The backslash is escaped too, so that text which already looks like an
// escape cannot be mistaken for one. The NUL case gives its length, since a plain literal would
// end at the NUL and test an empty string.
TEST(EscapeLogText, ControlBytesAndBackslashBecomeHexEscapes) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"Old SN: VEK65F45B68", "Old SN: VEK65F45B68"},
        {"A\r\nNew SN: X", "A\\x0D\\x0ANew SN: X"},
        {"\\", "\\x5C"},
        {"\\x41", "\\x5Cx41"},  // an escape in the input stays distinguishable
        {std::string("\0", 1), "\\x00"},
        {"\t\x1B\x1F", "\\x09\\x1B\\x1F"},
        {"\x7F", "\\x7F"},
        {" ~", " ~"},                    // 0x20 and 0x7E are printable
        {"\x80\xE9\xFF", "\x80\xE9\xFF"},  // 8-bit text kept as it is
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(escape_log_text(in), out) << out;
}

// The order matters: a file cannot be created in a directory that is not there yet. The file
// exists, empty, before the first line is written.
TEST_F(LogFileTest, OpenCreatesTheDirectoryThenTheFile) {
    auto log = LogFile::open(kPath);
    ASSERT_TRUE(log);
    EXPECT_EQ(fs_.calls, (std::vector<std::string>{"mkdir logs", "open " + kPath}));
    EXPECT_EQ(fs_.files[kPath], "");
}

TEST_F(LogFileTest, LinesAreTheTextThenCrLfAsTwoWrites) {
    auto log = LogFile::open(kPath);
    EXPECT_EQ(log->write_line(log_started("289")), std::nullopt);
    EXPECT_EQ(log->write_line(old_sn("FT4XQ\r\nNew SN: VEK00000000")), std::nullopt);
    EXPECT_EQ(log->write_line(""), std::nullopt);
    const std::string escaped = old_sn("FT4XQ\\x0D\\x0ANew SN: VEK00000000");
    EXPECT_EQ(log_as_texts(fs_.files[kPath]), log_started_line("289") + log_line(escaped) + log_line(""));
    // Text and line end are separate writes; an empty one may be skipped.
    auto without_empty = [](std::vector<std::size_t> sizes) {
        sizes.erase(std::remove(sizes.begin(), sizes.end(), 0u), sizes.end());
        return sizes;
    };
    std::vector<std::size_t> expected;
    // Two sizes for each line: the line without its end, then the end. The sizes come from the
    // escaped text, which is longer than the input: each of CR and LF grows from one byte to four.
    for (const std::string& text : {log_started("289"), escaped, std::string()})
        expected.insert(expected.end(), {log_line_size(text) - ::kLogLineEnd.size(), ::kLogLineEnd.size()});
    EXPECT_EQ(without_empty(fs_.write_sizes), without_empty(expected));
}

TEST_F(LogFileTest, AnExistingFileIsAppendedTo) {
    fs_.directories.insert("logs");
    fs_.files[kPath] = log_started_line("289") + old_sn_line("A");
    auto log = LogFile::open(kPath);
    log->write_line(new_sn("VEK65F45B68"));
    EXPECT_EQ(log_as_texts(fs_.files[kPath]), log_started_line("289") + record("A", "VEK65F45B68"));
}

// The line end is still written after the text has failed, so the next line starts afresh. The
// first failure decides the code: 112 and then 5 gives 112. A short write has no error of its own
// and reports 0, which is still a failure because success is an empty result.
TEST_F(LogFileTest, IncompleteWritesReportOneCodePerLine) {
    using Plan = FakeFileSystem::Plan;
    const std::string text = "Old SN: A";
    const std::size_t whole = log_line_size(text) - ::kLogLineEnd.size();  // the line before its end
    struct Case {
        const char* what;
        // Taken one per write: the text uses the first, the line end the second. An empty plan
        // lets its write through, which is how only the line end is made to fail.
        std::vector<Plan> plans;
        std::optional<std::uint32_t> result;
        std::size_t line_bytes;  // of the line before its end, what reached the file
        std::string end;         // what followed of the line end
    };
    const std::vector<Case> cases = {
        {"text write fails", {{true, 112}}, 112u, 0, "\r\n"},
        {"text write short", {{false, 0, 3}}, 0u, 3, "\r\n"},
        {"line end fails", {{}, {true, 28}}, 28u, whole, ""},
        {"line end short", {{}, {false, 0, 1}}, 0u, whole, "\r"},
        {"both fail", {{true, 112}, {true, 5}}, 112u, 0, ""},
    };
    for (const auto& c : cases) {
        fs_.files.clear();
        auto log = LogFile::open(kPath);
        // Set after the file is opened, so that the plans meet the line's own two writes.
        fs_.plans.assign(c.plans.begin(), c.plans.end());
        EXPECT_EQ(log->write_line(text), c.result) << c.what;
        const std::string& content = fs_.files[kPath];
        // Stops the test here on a wrong size, because substr below throws when its start lies
        // past the end of the content.
        ASSERT_EQ(content.size(), c.line_bytes + c.end.size()) << c.what;
        if (c.line_bytes > 0) {
            EXPECT_TRUE(starts_log_line(content.substr(0, c.line_bytes), text)) << c.what;
        }
        EXPECT_EQ(content.substr(c.line_bytes), c.end) << c.what;
        // The failure belongs to that line only.
        EXPECT_EQ(log->write_line("next"), std::nullopt) << c.what;
    }
}

TEST_F(LogFileTest, OpenFailureNamesThePath) {
    fs_.logs_is_a_file = true;
    try {
        LogFile::open(kPath);
        FAIL() << "opened";
    } catch (const tk::EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to create file \"logs\\2017-03-09-14-05-07.log\"");
    }
}

// The real file system, in a scratch directory made the current one.
class RealLogFileTest : public ::testing::Test {
protected:
    // log_path gives a relative path, so the current directory decides where logs is made. The old
    // one is noted before the change, and mkdtemp fills in the Xs of tmpl in place, which is why
    // dir_ is copied only afterwards.
    void SetUp() override {
        previous_ = platform::set_file_system(nullptr);
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_cwd_ = cwd;
        char tmpl[] = "/tmp/station_log_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
    void TearDown() override {
        // Leaves the scratch directory before it is deleted, so the process is not left in a
        // directory that no longer exists.
        EXPECT_EQ(chdir(old_cwd_.c_str()), 0);
        std::system(("rm -rf '" + dir_ + "'").c_str());
        platform::set_file_system(previous_);
    }
    // A file that cannot be opened reads as an empty string.
    static std::string read_file(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string dir_;

private:
    std::string old_cwd_;
    platform::FileSystem* previous_ = nullptr;
};

TEST_F(RealLogFileTest, WritesUnderLogsAndAppendsOnReopen) {
    const std::string stamp = "2017-03-09-14-05-07";
    {
        auto log = LogFile::open(log_path(stamp));
        EXPECT_EQ(log->write_line(log_started("289")), std::nullopt);
        EXPECT_EQ(log->write_line(old_sn("\xE9\\")), std::nullopt);
        // Written straight through: visible before the file is closed.
        EXPECT_EQ(log_as_texts(read_file("logs/" + stamp + ".log")), log_started_line("289") + old_sn_line("\xE9\\x5C"));
    }
    // The temporary log closes at the end of this statement, before the file is read again.
    LogFile::open(log_path(stamp))->write_line(new_sn("VEK65F45B68"));
    EXPECT_EQ(log_as_texts(read_file("logs/" + stamp + ".log")),
              log_started_line("289") + record("\xE9\\x5C", "VEK65F45B68"));
}

// The open flags of this process's descriptor for `path`, from /proc; -1 when
// none is open.
long open_flags(const std::string& path) {
    char real[4096];
    // The links under /proc/self/fd hold resolved absolute paths, so the relative path has to be
    // resolved the same way before the two can be compared.
    if (!realpath(path.c_str(), real)) return -1;
    for (int fd = 0; fd < 1024; ++fd) {
        char link[4096];
        const std::string name = "/proc/self/fd/" + std::to_string(fd);
        // readlink adds no terminating NUL; only the n bytes it returned belong to the name.
        ssize_t n = readlink(name.c_str(), link, sizeof link - 1);
        if (n <= 0 || std::string(link, static_cast<std::size_t>(n)) != real) continue;
        std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
        for (std::string key; info >> key;) {
            if (key != "flags:") continue;
            std::string octal;
            info >> octal;
            // The kernel prints the flags in octal, hence base 8.
            return std::strtol(octal.c_str(), nullptr, 8);
        }
    }
    return -1;
}

TEST_F(RealLogFileTest, OpenedWriteThroughForAppending) {
    const std::string path = log_path("2017-03-09-14-05-07");
    auto log = LogFile::open(path);
    const long flags = open_flags("logs/2017-03-09-14-05-07.log");
    // Must stop the test: -1 has every bit set and would pass the O_DSYNC and O_APPEND checks
    // below.
    ASSERT_NE(flags, -1) << "the log file is not open";
    EXPECT_EQ(flags & O_DSYNC, O_DSYNC) << "each write must be on the disk when it returns";
    EXPECT_EQ(flags & O_APPEND, O_APPEND);
    // The access mode is a value under a mask, not a single bit, so it is compared whole.
    EXPECT_EQ(flags & O_ACCMODE, O_RDWR);
}

// A plain file called logs keeps the directory from being made, and the real file system must
// report that with the same exception as the fake.
TEST_F(RealLogFileTest, AFileNamedLogsMakesOpenFail) {
    std::ofstream("logs") << "in the way";
    EXPECT_THROW(LogFile::open(log_path("2017-03-09-14-05-07")), tk::EFCreateError);
}

}  // namespace
