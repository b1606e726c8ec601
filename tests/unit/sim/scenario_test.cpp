// The scenario text format: what it accepts, and that every mistake is
// reported with its line.
#include "sim_fixture.h"

#include "scenario.h"

namespace {

std::string scenario_path(const char* name) { return std::string(FTSIM_SCENARIO_DIR) + "/" + name; }

TEST_F(SimTest, ShippedScenariosLoad) {
    struct Case {
        const char* file;
        std::vector<std::uint32_t> locations;
    };
    const Case cases[] = {
        {"demo.scn", {0x121}},
        {"line_pc.scn", {0x121}},
        {"none.scn", {}},
        {"two_ftx.scn", {0x121, 0x122}},
        {"other_type_first.scn", {0x111, 0x121}},
        {"high_location.scn", {0x80000121}},
        {"list_fail.scn", {}},  // the device is there, but counting fails
        {"not_ftx_at_loc.scn", {0x121}},
    };
    for (const Case& c : cases) {
        ASSERT_NO_THROW(sim::load_scenario_file(scenario_path(c.file))) << c.file;
        // Zero on entry means that a count call which fails without storing anything still leads
        // to an empty list.
        std::uint32_t count = 0;
        // The status is dropped on purpose, since a failing call is a valid outcome for one of the
        // files.
        FT_CreateDeviceInfoList(&count);
        std::vector<FT_Device_Info_Node> nodes(count);
        FT_GetDeviceInfoList(nodes.data(), &count);
        std::vector<std::uint32_t> locations;
        for (std::uint32_t i = 0; i < count; ++i) locations.push_back(nodes[i].LocId);
        EXPECT_EQ(locations, c.locations) << c.file;
    }
}

TEST_F(SimTest, DemoScenarioIsOneReplacingFtxAdapter) {
    sim::load_scenario_file(scenario_path("demo.scn"));
    // 289 is 0x121 in decimal (256 + 32 + 1), the location the other tests write in hex.
    const auto device = sim::device_at(289);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->type, FT_DEVICE_X_SERIES);
    EXPECT_EQ(device->serial, "FT000001");
    programming_run(289, "VEK00000001");
    EXPECT_EQ(sim::device_at(289)->serial, "FT000002");
}

// One text covers comments, a blank line, a CR LF line end, decimal and hex numbers, and options
// in mixed order. The checks below then go through the parsed devices and failures in the order of
// the text.
TEST(ScenarioParser, ReadsEveryKeywordAndOption) {
    const sim::Scenario scenario = sim::parse_scenario(
        "# full example\n"
        "\n"
        "device loc=289 type=0x9 id=0x04036015 manufacturer=\"M\" manufacturer_id=\"\" description=\"D # not a comment\""
        " serial=\"S\" readback_serial=\"s\" replace_after_programming busy   # trailing comment\r\n"
        "device loc=0xFFFFFFFF appears_after_count eeprom=" + std::string(112, 'A') + "\n"
        "device loc=1 off_bus_ms=4500 program_lands_but_answers=4\n"
        "device loc=2 never_back program_does_not_land\n"
        "fail FT_OpenEx status=3 call=2\n"
        "fail FT_GetDeviceInfoList status=4 every count=7\n"
        "list_over_report 2\n");
    ASSERT_EQ(scenario.devices.size(), 4u);
    const sim::DeviceSpec& first = scenario.devices[0];
    EXPECT_EQ(first.location, 289u);
    EXPECT_EQ(first.id, 0x04036015u);
    EXPECT_EQ(first.manufacturer_id, "");
    // A # inside quotes belongs to the text; only one outside quotes starts a comment.
    EXPECT_EQ(first.description, "D # not a comment");
    EXPECT_EQ(first.readback_serial, "s");
    EXPECT_TRUE(first.replace_after_programming && first.busy);
    const sim::DeviceSpec& second = scenario.devices[1];
    // The largest location 32 bits can hold is accepted; the next value up, 0x100000000, is among
    // the rejected cases.
    EXPECT_EQ(second.location, 0xFFFFFFFFu);
    EXPECT_TRUE(second.appears_after_count);
    ASSERT_TRUE(second.eeprom);
    // The 112 digits make 56 bytes of 0xAA, and index 55 is the last, so this shows that the
    // conversion reached the end.
    EXPECT_EQ((*second.eeprom)[55], 0xAA);
    // An option left out stays unset, which is how a device without a given serial can be told
    // apart from one with an empty serial.
    EXPECT_FALSE(second.serial);
    EXPECT_FALSE(second.off_bus_milliseconds || second.never_back || second.program_lands_but_answers ||
                 second.program_does_not_land);
    EXPECT_EQ(scenario.devices[2].off_bus_milliseconds, 4500u);
    EXPECT_EQ(scenario.devices[2].program_lands_but_answers, 4u);
    EXPECT_TRUE(scenario.devices[3].never_back && scenario.devices[3].program_does_not_land);
    ASSERT_EQ(scenario.failures.size(), 2u);
    EXPECT_EQ(scenario.failures[0].call, sim::Call::OpenEx);
    EXPECT_EQ(scenario.failures[0].nth, 2u);
    // `every` is stored as 0, while call=N keeps its N. That is why call=0 is refused below: it
    // would be taken for `every`.
    EXPECT_EQ(scenario.failures[1].nth, 0u);
    EXPECT_EQ(scenario.failures[1].count, 7u);
    EXPECT_EQ(scenario.list_over_report, 2u);
}

// Each text must throw a ScenarioError whose message matches exactly, including the line number,
// which counts comment lines too. Duplicate locations are compared by value: 1 and 0x1 are the
// same place, and the error names the second line.
TEST(ScenarioParser, RejectsMistakesNamingTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"devise loc=1", "line 1: unknown keyword \"devise\""},
        {"# ok\ndevice loc=1 colour=\"red\"", "line 2: unknown device option \"colour\""},
        {"device", "line 1: device needs loc="},
        {"device loc=12a", "line 1: bad number \"12a\" for loc"},
        {"device loc=0x", "line 1: bad number \"0x\" for loc"},
        {"device loc=-1", "line 1: bad number \"-1\" for loc"},
        {"device loc=0x100000000", "line 1: number \"0x100000000\" for loc exceeds 32 bits"},
        {"device loc=4294967296", "line 1: number \"4294967296\" for loc exceeds 32 bits"},
        {"device loc=1 loc=2", "line 1: loc given twice"},
        {"device loc=1\ndevice loc=0x1", "line 2: a device already sits at location 1"},
        {"device loc=1 serial=FT1", "line 1: serial takes a text in double quotes"},
        {"device loc=1 serial=\"FT1", "line 1: unterminated text for serial"},
        {"device loc=1 serial=\"a\\q\"", "line 1: unknown escape \\q"},
        {"device loc=1 serial=\"\\x4\"", "line 1: \\x needs two hex digits"},
        {"device loc=1 serial=\"\\x00\"", "line 1: \\x00 cannot be part of a text"},
        {"device loc=1 busy=1", "line 1: busy takes no value"},
        {"device loc=1 appears_after_count vanishes_after_count", "line 1: a device cannot both appear and vanish"},
        {"device loc=1 eeprom=00", "line 1: eeprom takes exactly 112 hex digits"},
        {"device loc=1 off_bus_ms=1 never_back", "line 1: a device cannot both come back and never come back"},
        {"device loc=1 off_bus_ms", "line 1: off_bus_ms needs a value"},
        {"device loc=1 never_back=1", "line 1: never_back takes no value"},
        {"device loc=1 program_lands_but_answers=4 program_does_not_land",
         "line 1: a write cannot both land and not land"},
        {"fail FT_Open status=1 every", "line 1: unknown call \"FT_Open\""},
        {"fail FT_OpenEx every", "line 1: fail needs status="},
        {"fail FT_OpenEx status=1", "line 1: fail needs call=N or every"},
        {"fail FT_OpenEx status=1 call=0", "line 1: call= counts from 1"},
        {"fail FT_OpenEx status=1 call=1 every", "line 1: give call= or every, not both"},
        {"fail FT_OpenEx status=1 every count=3", "line 1: count= applies to the list calls only"},
        {"list_over_report", "line 1: list_over_report takes one number"},
        {"list_over_report two", "line 1: bad number \"two\" for list_over_report"},
    };
    for (const Case& c : cases) {
        try {
            sim::parse_scenario(c.text);
            // Reached only if nothing was thrown. It records a failure without leaving the loop,
            // so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const sim::ScenarioError& error) {
            EXPECT_STREQ(error.what(), c.message) << c.text;
        }
    }
}

// The limit is on characters alone: a text of exactly FT_EEPROM_TEXT_BUFFER characters passes, and
// one more is refused.
TEST(ScenarioParser, TextsMayFillButNotExceedTheReadBuffer) {
    const std::string fits(FT_EEPROM_TEXT_BUFFER, 'x');
    EXPECT_NO_THROW(sim::parse_scenario("device loc=1 serial=\"" + fits + "\""));
    EXPECT_THROW(sim::parse_scenario("device loc=1 serial=\"" + fits + "x\""), sim::ScenarioError);
}

TEST_F(SimTest, FailedLoadLeavesTheCurrentWorld) {
    sim::load_scenario_text("device loc=0x121\n");
    // The first line is valid and the second is not. The whole text has to be parsed before
    // anything is applied, otherwise 0x122 would appear or 0x121 would be gone.
    EXPECT_THROW(sim::load_scenario_text("device loc=0x122\nbogus\n"), sim::ScenarioError);
    EXPECT_TRUE(sim::device_at(0x121));
    EXPECT_FALSE(sim::device_at(0x122));
    // A file that cannot be found is reported with the same exception type as a mistake in the
    // text, so callers need one handler.
    EXPECT_THROW(sim::load_scenario_file(scenario_path("no_such_file.scn")), sim::ScenarioError);
    sim::DeviceSpec same_place;
    same_place.location = 0x121;
    // Adding a device from code keeps the parser's rule of one device per location.
    EXPECT_THROW(sim::add_device(same_place), sim::ScenarioError);
}

}  // namespace
