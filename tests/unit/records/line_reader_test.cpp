// Lines as the reader cuts them out of the bytes, across its block size.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "reading/line_reader.h"

namespace {

// The reader's fault text is reduced to a flag here, so a case says which lines are faulty without
// fixing the wording.
struct Got {
    std::uint32_t number;
    std::string text;
    bool problem;
    bool operator==(const Got& o) const { return number == o.number && text == o.text && problem == o.problem; }
};

// Failure messages show 40 characters of a line at most, since some cases hold lines of millions
// of bytes.
std::ostream& operator<<(std::ostream& os, const Got& g) {
    return os << g.number << ":[" << g.text.substr(0, 40) << "]" << (g.problem ? " problem" : "");
}

std::vector<Got> read_all(const std::string& bytes) {
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Without going back to the start, the reader would begin where the writing ended and find
    // nothing.
    std::rewind(f);
    LineReader reader(f);
    RawLine line;
    std::vector<Got> got;
    while (reader.next(line)) got.push_back({line.number, std::string(line.text), line.problem != nullptr});
    // The loop ends on a failed read as well as at the end of the file, so the two are told apart
    // here.
    EXPECT_FALSE(reader.read_error());
    std::fclose(f);
    return got;
}

TEST(LineReaderTest, CutsCrLfLinesAndNamesEveryOtherEnding) {
    const std::string big(3u << 20, 'a');  // across several blocks
    // A line of exactly kMaxLogLineBytes, its CR LF not counted, comes back whole; one byte more
    // gives an empty text with a problem, and the next line keeps its right number.
    const std::string longest(kMaxLogLineBytes, 'b');
    struct Case {
        std::string bytes;
        std::vector<Got> lines;
    } cases[] = {
        {"", {}},
        {"a\r\n\r\nb\r\n", {{1, "a", false}, {2, "", false}, {3, "b", false}}},
        {"a\nb\r\n", {{1, "a", true}, {2, "b", false}}},
        {"a\r\nOld S", {{1, "a", false}, {2, "Old S", true}}},
        {"a\r\nb\r", {{1, "a", false}, {2, "b\r", true}}},
        {longest + "\r\n", {{1, longest, false}}},
        {longest + "b\r\nc\r\n", {{1, "", true}, {2, "c", false}}},
        {"x\r\n" + big + "\r\ny\r\n", {{1, "x", false}, {2, "", true}, {3, "y", false}}},
        {big + "\r\n" + big, {{1, "", true}, {2, "", true}}},
        {std::string(LineReader::kBlockBytes - 2, 'a') + "\r\nz\r\n",
         {{1, "", true}, {2, "z", false}}},
    };
    for (const Case& c : cases) EXPECT_EQ(read_all(c.bytes), c.lines) << c.bytes.substr(0, 20);
}

TEST(LineReaderTest, LineEndAcrossTheBlockBoundaryStaysOneLine) {
    // "\r" the last byte of the first block, "\n" the first of the next.
    const std::size_t cr_at = LineReader::kBlockBytes - 1;
    std::string bytes;
    // With its CR LF each filler line takes exactly kMaxLogLineBytes bytes. The loop therefore
    // leaves between 1 and kMaxLogLineBytes bytes before cr_at, and the 'q' line that fills them
    // is never over the limit.
    const std::string full_line(kMaxLogLineBytes - 2, 'z');
    while (cr_at - bytes.size() > kMaxLogLineBytes) bytes += full_line + "\r\n";
    bytes += std::string(cr_at - bytes.size(), 'q');
    bytes += "\r\nlast\r\n";
    // Checks the set-up itself: were the "\r" elsewhere, the test would pass without touching the
    // boundary.
    ASSERT_EQ(bytes[cr_at], '\r');
    const std::vector<Got> got = read_all(bytes);
    ASSERT_GE(got.size(), 3u);
    EXPECT_FALSE(got[got.size() - 2].problem) << got[got.size() - 2];
    EXPECT_EQ(got.back(), (Got{static_cast<std::uint32_t>(got.size()), "last", false}));
}

}  // namespace
