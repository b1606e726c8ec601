// The byte scan that tells which logs hold some serial numbers: a serial
// number only as a whole "SN: " value, of any length, among thousands asked
// for at once, and across the edges of the blocks it reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "lookup/serial_scan.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

bool scan(const std::vector<std::string>& serials, const std::string& text) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
    EXPECT_EQ(std::fwrite(text.data(), 1, text.size(), file.get()), text.size());
    std::rewind(file.get());
    SerialScan scanner(serials);
    return scanner.found_in(file.get());
}

std::string station_serial(unsigned n) {
    char text[16];
    std::snprintf(text, sizeof text, "VEK%08X", 0x65F40000u + n);
    return text;
}

TEST(SerialScanTest, FindsAWholeSerialNumberAfterSnOnly) {
    // Shortest needle "FT0001\r": the longer ones share its first bytes.
    const std::vector<std::string> asked{"FT0001", "FT00012", "VEK65F45B68"};
    struct Case {
        const char* text;
        bool found;
    };
    const Case cases[] = {
        {"Log started. Location ID:1\r\nOld SN: FT0001\r\n", true},
        {"Old SN: FT00012\r\nNew SN: VEK65F45B6F\r\n", true},
        {"Old SN: FT9\r\nNew SN: VEK65F45B68\r\n", true},
        {"Old SN: FT000123\r\n", false},            // a longer serial number that starts so
        {"Old SN: XFT0001\r\n", false},             // one that ends so
        {"Location ID:FT0001\r\n", false},          // not after "SN: "
        {"Old SN: FT0001", false},                  // no line end: the station had not finished it
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(scan(asked, c.text), c.found) << c.text;
}

TEST(SerialScanTest, AReturnedBatchOfThousandsIsFoundByEachOfItsSerialNumbers) {
    std::vector<std::string> batch;
    for (unsigned n = 0; n < 5000; ++n) batch.push_back(station_serial(n * 7));
    std::string log;
    for (unsigned n = 0; n < 5000; ++n) log += "Old SN: FT0" + std::to_string(n) + "\r\nNew SN: " + station_serial(n * 7 + 1) + "\r\n";
    EXPECT_FALSE(scan(batch, log));
    for (const unsigned n : {0u, 2500u, 4999u})
        EXPECT_TRUE(scan(batch, log + "Old SN: " + station_serial(n * 7) + "\r\n")) << n;
}

TEST(SerialScanTest, FindsASerialNumberAcrossTheEdgeOfAReadBlock) {
    const std::string serial = "VEK65F45B68";
    const long block = 1L << 20;  // what the scan reads at a time
    // The serial number starts `shift` bytes after the first block's end:
    // from "SN: " and all of it in the first block to all of it in the second.
    for (long shift = -16; shift <= 4; ++shift) {
        std::string text(static_cast<std::size_t>(block + shift - 10), 'x');
        text += "\r\nOld SN: " + serial + "\r\n";
        EXPECT_TRUE(scan({serial}, text)) << shift;
        EXPECT_FALSE(scan({serial + "0"}, text)) << shift;
    }
}

}  // namespace
