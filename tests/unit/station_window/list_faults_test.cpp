// INIT against failing and misbehaving list calls: every failure is reported
// once, INIT goes on with what the list holds, nothing is read out of bounds.
#include "station_fixture.h"

#include "d2xx.h"
#include "expected_texts.h"

namespace {
using expected_texts::kPortNotFound;
using expected_texts::port_found;
}  // namespace

using ListFaultTest = StationTest;

TEST_F(ListFaultTest, EachListCallFailingWithEachStatus) {
    struct Call {
        const char* name;
        const char* count_left;  // what the failed call leaves in the count
    } calls[] = {{"FT_CreateDeviceInfoList", " count=0"}, {"FT_GetDeviceInfoList", ""}};
    for (const Call& call : calls) {
        for (FT_STATUS status : {1u, 4u, 17u, 18u, 0xFFFFFFFFu}) {
            fresh_station();
            std::string failure = std::string("fail ") + call.name + " status=" + std::to_string(status) + " every" +
                                  call.count_left;
            SCOPED_TRACE(failure);
            sim::load_scenario_text("device loc=0x121\n" + failure + "\n");
            init();
            ASSERT_EQ(widgets.dialogs().size(), 1u);
            EXPECT_EQ(widgets.dialogs()[0].text, driver_error_message(call.name, status));
            EXPECT_EQ(widgets.dialogs()[0].caption, "Error");
            EXPECT_EQ(widgets.dialogs()[0].text.empty(), status > 17);
            // The count said one device but the list came back empty-handed: its
            // zeroed entry is no FT-X device.
            EXPECT_EQ(added_lines(), kPortNotFound);
            EXPECT_FALSE(form->BitBtn2->enabled());
        }
    }
}

TEST_F(ListFaultTest, DevicesComingAndGoingBetweenTheTwoListCalls) {
    struct Case {
        const char* scenario;
        std::vector<std::string> lines;
    } cases[] = {
        // Appears after counting: the list call writes only as many as were counted.
        {"device loc=0x111 type=5\ndevice loc=0x121 appears_after_count\n", kPortNotFound},
        // Vanishes after counting: the list holds more room than entries.
        {"device loc=0x111 vanishes_after_count\ndevice loc=0x121\n", {port_found("289")}},
        {"device loc=0x121 vanishes_after_count\n", kPortNotFound},
        // A library that claims more entries than it wrote, and more than fit.
        {"device loc=0x111 type=5\ndevice loc=0x121\nlist_over_report 1000\n", {port_found("289")}},
        {"device loc=0x111 type=5\nlist_over_report 4294967295\n", kPortNotFound},
    };
    for (const Case& c : cases) {
        fresh_station();
        SCOPED_TRACE(c.scenario);
        sim::load_scenario_text(c.scenario);
        init();
        EXPECT_EQ(added_lines(), c.lines);
        EXPECT_LE(usable_device_count(), DeviceInfoList.size());
    }
}
