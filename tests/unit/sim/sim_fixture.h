// Shared by the simulator tests: a clean simulator per test and the driver
// calls in the shapes the station uses them.
#pragma once

#include "ftd2xx.h"
#include "simulator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class SimTest : public ::testing::Test {
protected:
    void SetUp() override { sim::reset(); }

    static void* as_argument(std::uint32_t location) { return reinterpret_cast<void*>(std::uintptr_t{location}); }

    static FT_STATUS open(std::uint32_t location, FT_HANDLE& handle) {
        return FT_OpenEx(as_argument(location), FT_OPEN_BY_LOCATION, &handle);
    }

    // Opens and insists on success; the handle is what the test goes on with.
    static FT_HANDLE open_ok(std::uint32_t location) {
        FT_HANDLE handle = nullptr;
        EXPECT_EQ(open(location, handle), FT_OK);
        return handle;
    }

    struct ReadResult {
        FT_STATUS status = FT_OK;
        FT_EEPROM_X_SERIES record{};
        char manufacturer[FT_EEPROM_TEXT_BUFFER]{};
        char manufacturer_id[FT_EEPROM_TEXT_BUFFER]{};
        char description[FT_EEPROM_TEXT_BUFFER]{};
        char serial[FT_EEPROM_TEXT_BUFFER]{};
    };

    static ReadResult read(FT_HANDLE handle) {
        ReadResult result;
        result.record.deviceType = FT_DEVICE_X_SERIES;
        result.status = FT_EEPROM_Read(handle, &result.record, sizeof result.record, result.manufacturer,
                                       result.manufacturer_id, result.description, result.serial);
        return result;
    }

    // A record that differs from the factory one: product id 0x6001.
    static FT_EEPROM_X_SERIES station_record() {
        FT_EEPROM_X_SERIES record{};
        record.deviceType = FT_DEVICE_X_SERIES;
        record.VendorId = 0x0403;
        record.ProductId = 0x6001;
        record.SerNumEnable = 1;
        record.MaxPower = 100;
        record.InvertRTS = 1;
        return record;
    }

    static FT_STATUS program(FT_HANDLE handle, const std::string& serial) {
        FT_EEPROM_X_SERIES record = station_record();
        std::string manufacturer = "Korvane Devices", manufacturer_id, description = "TAMBRIX/PELVOD-USB";
        std::string serial_copy = serial;
        return FT_EEPROM_Program(handle, &record, sizeof record, manufacturer.data(), manufacturer_id.data(),
                                 description.data(), serial_copy.data());
    }

    // The station's whole run: open, read, program, cycle, close, open, read
    // back, close. Returns the serial read back ("" if a call failed).
    static std::string programming_run(std::uint32_t location, const std::string& serial) {
        FT_HANDLE handle = open_ok(location);
        EXPECT_EQ(read(handle).status, FT_OK);
        EXPECT_EQ(program(handle, serial), FT_OK);
        EXPECT_EQ(FT_CyclePort(handle), FT_OK);
        EXPECT_EQ(FT_Close(handle), FT_OK);
        handle = open_ok(location);
        const ReadResult back = read(handle);
        EXPECT_EQ(back.status, FT_OK);
        EXPECT_EQ(FT_Close(handle), FT_OK);
        return back.status == FT_OK ? std::string(back.serial) : std::string();
    }

    static std::vector<FT_Device_Info_Node> list_devices() {
        std::uint32_t count = 0;
        EXPECT_EQ(FT_CreateDeviceInfoList(&count), FT_OK);
        std::vector<FT_Device_Info_Node> nodes(count);
        EXPECT_EQ(FT_GetDeviceInfoList(nodes.empty() ? nullptr : nodes.data(), &count), FT_OK);
        nodes.resize(count);
        return nodes;
    }
};
