// The old serial numbers beside a finding are read again from the logs after
// the scan; a log may have changed in between.
#include <gtest/gtest.h>

#include "book/old_serial_read_back.h"
#include "book/record_book.h"
#include "records_test_fixture.h"

namespace {

using namespace expected_texts;

constexpr std::uint32_t kDuplicate = 0x65F45B68;  // VEK65F45B68

// A record inserted above the duplicate's line between the scan and the read
// back: the line now holds another adapter, whose old serial number must not
// be shown as the duplicate's.
TEST_F(RecordsRunTest, AnOldSerialIsReadBackOnlyBesideTheSameNewSerialNumber) {
    const std::vector<fs::path> paths = {
        log("A", "2024-03-15-10-00-00.log", {log_started("1"), old_sn("FT_A"), new_sn("VEK65F45B68")}),
        log("B", "2024-03-15-10-00-00.log", {log_started("2"), old_sn("FT_B"), new_sn("VEK65F45B68")})};
    RecordBook book({"A", "B"});
    for (std::uint32_t f = 0; f < 2; ++f) {
        book.add_file(LogFileInfo{f, paths[f].string(), paths[f].filename().string(), {}});
        book.add_record(AdapterRecord{f, 2, 1, f == 0 ? "FT_A" : "FT_B", "VEK65F45B68", 3, kDuplicate});
    }
    book.finish();
    log("A", "2024-03-15-10-00-00.log",
        {log_started("1"), old_sn("FT_OTHER"), new_sn("VEK65F45B00"), old_sn("FT_A"), new_sn("VEK65F45B68")});

    read_back_old_serials(book, [&](std::uint32_t file, std::uint64_t&) { return OpenLogFile(open_log_for_reading(paths[file])); });
    const std::string* in_a = book.old_serial(SerialUse{kDuplicate, 0, 3});
    const std::string* in_b = book.old_serial(SerialUse{kDuplicate, 1, 3});
    EXPECT_EQ(in_a, nullptr) << *in_a;
    ASSERT_NE(in_b, nullptr);
    EXPECT_EQ(*in_b, "FT_B");
}

}  // namespace
